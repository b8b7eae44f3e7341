#include "core/storage_core/items/item_conversions.h"

#include "core/base/text.h"
#include "core/clipboard_formats/im_rich.h"
#include "core/model/content_hash.h"
#include "core/model/core_item_type.h"
#include "core/model/favor_record_forms.h"
#include "core/model/identity_key.h"
#include "core/model/record_text_forms.h"
#include "core/records/tovrask_action_data.h"
#include "core/storage_core/items/item_identity.h"
#include "core/storage_core/items/payload_object.h"
#include "core/storage_core/items/persisted_time.h"
#include "core/storage_core/resources/resource_context.h"
#include "core/storage_core/resources/resource_error.h"
#include "platform/windows_path.h"

namespace vantrell {

namespace {

void set_rich_fields(PayloadObject& payload, const ClipRecord& record) {
  payload_set_optional_text(payload, "text", record.body_text);
  payload_set_optional_text(payload, "html", record.html_data);
  payload_set_optional_text(payload, "sourceUrl", record.html_source_url);
}

std::string_view im_rich_origin_text(const ClipRecord& record) {
  switch (resolve_im_rich_origin(record.source_process_name, text::or_empty(record.qq_rich_text))) {
    case ImRichOrigin::WeChat:
      return "wechat";
    case ImRichOrigin::WeWork:
      return "wework";
    case ImRichOrigin::Qq:
    case ImRichOrigin::Unknown:
      break;
  }
  return "qq";
}

// The payload keys that store a record of each kind.
Result<PayloadObject> payload_of(const ClipRecord& record) {
  PayloadObject payload;
  switch (record.kind) {
    case ClipKind::TextClipItem:
      payload_set_optional_text(payload, "text", record.body_text);
      break;
    case ClipKind::HtmlClipItem:
      set_rich_fields(payload, record);
      break;
    case ClipKind::QQRichTextItem:
      set_rich_fields(payload, record);
      payload_set_optional_text(payload, "xml", record.qq_rich_text);
      payload_set_text(payload, "origin", im_rich_origin_text(record));
      break;
    case ClipKind::ImageClipItem:
      if (!record.image_path) return item_failure("A new image has no locator.");
      payload_set_text(payload, "sourceLocator", *record.image_path);
      payload_set_text(payload, "locatorBase",
                       is_absolute_image_locator(*record.image_path) ? "absolute" : "image_root");
      payload_set_text(payload, "perceptualHash", record.perceptual_hash);
      payload_set_text(payload, "sourceContentHash", record.content_hash);
      break;
    case ClipKind::FileClipItem:
      payload_set_paths(payload, record.file_paths);
      break;
    case ClipKind::LinkClipItem:
      payload_set_optional_text(payload, "url", record.body_text);
      break;
    case ClipKind::CmdClipItem:
      payload_set_optional_text(payload, "command", record.body_text);
      break;
    case ClipKind::StepClipItem:
      payload_set_optional_text(payload, "data", record.body_text);
      break;
    case ClipKind::ActionClipItem:
      payload_set_optional_text(payload, "data", record.body_text);
      payload_set_text(payload, "executeParam", record.execute_param);
      break;
    case ClipKind::FavoriteClipItem:
      break;
  }
  return payload;
}

// Reads one text key into `out`; a field error fails.
Status read_text(const PayloadObject& payload, std::string_view key,
                                           std::optional<std::string>& out) {
  VANTRELL_ASSIGN_OR_RETURN(auto value, payload_optional_text(payload, key));
  out = std::move(value);
  return {};
}

std::string text_hash(const std::optional<std::string>& text) { return content_hash_text(text::or_empty(text)); }

// The image fields of a record from its payload.
Status read_image_fields(const NewerLayoutHandle& handle, const PayloadObject& payload,
                                                   ClipRecord& record) {
  std::optional<std::string> locator;
  VANTRELL_TRY(read_text(payload, "sourceLocator", locator));
  if (!locator || locator->empty()) return item_failure("Image has no source locator.");
  std::optional<std::string> base_text;
  VANTRELL_TRY(read_text(payload, "locatorBase", base_text));
  if (!base_text) return item_failure("Image locator has no base.");
  VANTRELL_ASSIGN_OR_RETURN(auto base, parse_resource_locator_base(*base_text));
  if (handle.fs == nullptr) return item_failure(resource_code::kRootMissing);
  VANTRELL_ASSIGN_OR_RETURN(auto context,
                            build_resource_context(*handle.fs, handle.selected_root, handle.source_aliases));
  if (auto resolved = resolve_resource_locator(context, *locator, base)) record.image_path = path_text(*resolved);

  std::optional<std::string> perceptual;
  VANTRELL_TRY(read_text(payload, "perceptualHash", perceptual));
  record.perceptual_hash = perceptual.value_or(std::string());
  record.content_hash.clear();
  for (std::string_view key : {"sourceContentHash", "sourceHash", "sourceMd5"}) {
    std::optional<std::string> hash;
    VANTRELL_TRY(read_text(payload, key, hash));
    if (hash) {
      record.content_hash = std::move(*hash);
      break;
    }
  }
  return {};
}

// The content fields of a record by its kind.
Status read_content(const NewerLayoutHandle& handle, const PayloadObject& payload,
                                              ClipRecord& record) {
  switch (record.kind) {
    case ClipKind::TextClipItem:
    case ClipKind::HtmlClipItem:
    case ClipKind::QQRichTextItem: {
      VANTRELL_TRY(read_text(payload, "text", record.body_text));
      VANTRELL_TRY(read_text(payload, "html", record.html_data));
      VANTRELL_TRY(read_text(payload, "sourceUrl", record.html_source_url));
      VANTRELL_TRY(read_text(payload, "xml", record.qq_rich_text));
      record.content_hash = record.kind == ClipKind::QQRichTextItem
                                ? content_hash_text("qq:" + std::string(text::or_empty(record.qq_rich_text)))
                                : text_hash(record.body_text);
      return {};
    }
    case ClipKind::ImageClipItem:
      return read_image_fields(handle, payload, record);
    case ClipKind::FileClipItem: {
      VANTRELL_ASSIGN_OR_RETURN(auto paths, payload_paths(payload));
      record.file_paths = paths.value_or(std::vector<std::string>());
      record.content_hash = content_hash_files(record.file_paths);
      return {};
    }
    case ClipKind::LinkClipItem:
    case ClipKind::CmdClipItem:
    case ClipKind::StepClipItem: {
      const std::string_view key = record.kind == ClipKind::LinkClipItem  ? "url"
                                   : record.kind == ClipKind::CmdClipItem ? "command"
                                                                          : "data";
      VANTRELL_TRY(read_text(payload, key, record.body_text));
      record.content_hash = text_hash(record.body_text);
      return {};
    }
    case ClipKind::ActionClipItem: {
      std::optional<std::string> data;
      VANTRELL_TRY(read_text(payload, "data", data));
      if (!data) return item_failure("Action has no serialized payload.");
      VANTRELL_TRY(parse_tovrask_action_data(*data));
      record.content_hash = content_hash_text(*data);
      record.body_text = std::move(data);
      std::optional<std::string> parameter;
      VANTRELL_TRY(read_text(payload, "executeParam", parameter));
      record.execute_param = parameter.value_or(std::string());
      return {};
    }
    case ClipKind::FavoriteClipItem:
      return {};
  }
  return {};
}

}  // namespace

bool is_absolute_image_locator(std::string_view path) { return platform::is_absolute_windows_path(path); }

std::string path_text(std::string_view path) { return text::sanitize_utf8(path); }

std::string error_display_text(const Error& error) { return error.message; }

Result<ItemRow> new_item_row(const NewerLayoutHandle& handle, const ClipRecord& record, std::string_view scope) {
  VANTRELL_ASSIGN_OR_RETURN(auto payload, payload_of(record));
  std::string payload_json = payload_object_text(payload);

  std::string identity;
  if (record.kind == ClipKind::ImageClipItem) {
    VANTRELL_ASSIGN_OR_RETURN(auto key, item_image_identity(handle, payload_json));
    identity = std::move(key);
  } else {
    identity = record_identity_key(record);
  }

  ItemRow row;
  row.seq = 0;
  row.scope = std::string(scope);
  row.id = record.id;
  row.kind = std::string(core_item_type_name(record.kind));
  row.title = record.title;
  row.description = record.description;
  row.payload_version = kPayloadVersion;
  row.payload_json = std::move(payload_json);
  row.source_extensions_json = "{}";
  row.dedupe_key = std::move(identity);
  row.source_process = record.source_process_name;
  VANTRELL_ASSIGN_OR_RETURN(auto created, format_persisted_time(record.create_time));
  row.created_at = std::move(created);
  VANTRELL_ASSIGN_OR_RETURN(auto updated, format_persisted_time(record.update_time));
  row.updated_at = std::move(updated);
  row.sub_index = record.sub_index;
  row.is_pinned = scope == kHistoryScope && record.is_top;
  row.revision = new_core_revision();
  if (record.kind == ClipKind::FavoriteClipItem) row.children.emplace();
  return row;
}

Result<ClipRecord> item_row_to_clip_record(const NewerLayoutHandle& handle, const ItemRow& row) {
  if (row.payload_version != kPayloadVersion) return item_failure("Unsupported payload version.");
  VANTRELL_ASSIGN_OR_RETURN(auto kind, parse_core_item_type(row.kind));
  VANTRELL_ASSIGN_OR_RETURN(auto payload, parse_payload_object(row.payload_json));

  ClipRecord record =
      new_clip_record_base(row.source_process, handle.clock != nullptr ? *handle.clock : system_clock());
  record.storage_revision = row.revision;
  record.id = row.id;
  record.kind = kind;
  record.title = row.title;
  if (kind == ClipKind::LinkClipItem) {
    std::optional<std::string> source_title;
    VANTRELL_TRY(read_text(payload, "sourceTitle", source_title));
    if (!row.title) record.title = std::move(source_title);
  }
  record.description = row.description;
  record.is_top = row.is_pinned;
  record.sub_index = row.sub_index;
  VANTRELL_ASSIGN_OR_RETURN(auto created, parse_persisted_time(row.created_at));
  record.create_time = created;
  VANTRELL_ASSIGN_OR_RETURN(auto updated, parse_persisted_time(row.updated_at));
  record.update_time = updated;

  VANTRELL_TRY(read_content(handle, payload, record));
  return record;
}

Result<FavorRecord> item_row_to_favor_record(const NewerLayoutHandle& handle, const ItemRow& row) {
  VANTRELL_ASSIGN_OR_RETURN(auto record, item_row_to_clip_record(handle, row));
  VANTRELL_ASSIGN_OR_RETURN(auto payload, parse_payload_object(row.payload_json));

  const Clock& clock = handle.clock != nullptr ? *handle.clock : system_clock();
  FavorRecord favorite = favor_record_from_clip(record, row.owner_parent_id, clock);
  favorite.id = row.id;
  favorite.storage_revision = row.revision;
  favorite.is_folder = row.kind == "folder";
  favorite.name = row.title ? *row.title : record_preview_text(record);
  if (row.icon_override && !row.icon_override->empty()) {
    favorite.icon = *row.icon_override;
  } else {
    std::optional<std::string> source_icon;
    VANTRELL_TRY(read_text(payload, "sourceIcon", source_icon));
    favorite.icon = source_icon.value_or(std::string());
  }
  favorite.children = row.children.value_or(std::vector<std::string>());
  favorite.create_time = record.create_time;
  favorite.update_time = record.update_time;
  favorite.source_clip_id = row.source_history_id;
  favorite.sub_index = row.sub_index;
  return favorite;
}

}  // namespace vantrell
