#include "core/earlier_edition/read_document.h"

#include <utility>

#include "core/base/text.h"
#include "core/clipboard_formats/cf_html.h"
#include "core/earlier_edition/document_kind.h"
#include "core/earlier_edition/document_values.h"
#include "core/json/json_writer.h"
#include "core/model/content_hash.h"
#include "core/model/record_text_forms.h"
#include "core/records/tovrask_action_data.h"

namespace vantrell {
namespace {

Error refuse(std::string message) { return Error::other(std::move(message)); }

// Item `key` as text, the empty text when not given.
Result<std::string> item_text_or_empty(const json::Object& item, std::string_view key) {
  VANTRELL_ASSIGN_OR_RETURN(auto value, read_document_text(item, key));
  return value.value_or(std::string());
}

// `Text`, `HtmlData`, `HtmlSourceUrl` of HTML and rich-text items; a missing
// source address is taken from the CF_HTML header.
Status read_html_content(const json::Object& item, ClipRecord& record) {
  VANTRELL_ASSIGN_OR_RETURN(auto body, item_text_or_empty(item, "Text"));
  record.body_text = std::move(body);
  VANTRELL_ASSIGN_OR_RETURN(auto html, read_document_text(item, "HtmlData"));
  record.html_data = std::move(html);
  VANTRELL_ASSIGN_OR_RETURN(auto source_url, read_document_text(item, "HtmlSourceUrl"));
  record.html_source_url = std::move(source_url);
  if (record.html_data && (!record.html_source_url || record.html_source_url->empty())) {
    if (auto header_url = cf_html_source_url(*record.html_data)) record.html_source_url = std::move(*header_url);
  }
  return {};
}

Status read_image_content(const json::Object& item, ClipRecord& record) {
  VANTRELL_ASSIGN_OR_RETURN(auto location, document_image_location(item));
  if (!location || text::is_blank(*location)) return fail(refuse("C# 图片条目缺少图片路径。"));
  record.image_path = std::move(location);
  VANTRELL_ASSIGN_OR_RETURN(auto image_hash, read_document_text(item, "ImageHash"));
  VANTRELL_ASSIGN_OR_RETURN(auto image_md5, read_document_text(item, "ImageMD5"));
  VANTRELL_ASSIGN_OR_RETURN(auto perceptual, read_document_text(item, "PerceptualHash"));
  if (image_hash) {
    record.content_hash = std::move(*image_hash);
  } else if (image_md5) {
    record.content_hash = std::move(*image_md5);
  }
  record.perceptual_hash = perceptual.value_or(std::string());
  return {};
}

Status read_action_content(const json::Object& item, ClipRecord& record) {
  const json::Value* action = find_document_key(item, "ActionItem");
  if (action == nullptr) return fail(refuse("C# 动作条目缺少 ActionItem。"));
  if (!action->is_object()) return fail(document_not_object("ActionItem"));
  std::string action_json = json::json_to_vec(*action);
  VANTRELL_TRY(parse_tovrask_action_data(action_json));
  record.content_hash = content_hash_text(action_json);
  record.body_text = std::move(action_json);
  VANTRELL_ASSIGN_OR_RETURN(auto parameter, item_text_or_empty(item, "ExecuteParam"));
  record.execute_param = std::move(parameter);
  return {};
}

// The content keys of the item by kind, with the content hash.
Status read_content(const json::Object& item, bool data_has_title, ClipRecord& record) {
  switch (record.kind) {
    case ClipKind::TextClipItem:
    case ClipKind::CmdClipItem:
    case ClipKind::StepClipItem: {
      const std::string_view key = record.kind == ClipKind::TextClipItem  ? "Text"
                                   : record.kind == ClipKind::CmdClipItem ? "Command"
                                                                          : "StepData";
      VANTRELL_ASSIGN_OR_RETURN(auto body, item_text_or_empty(item, key));
      record.content_hash = content_hash_text(body);
      record.body_text = std::move(body);
      return {};
    }
    case ClipKind::HtmlClipItem:
      VANTRELL_TRY(read_html_content(item, record));
      record.content_hash = content_hash_text(*record.body_text);
      return {};
    case ClipKind::QQRichTextItem: {
      VANTRELL_TRY(read_html_content(item, record));
      VANTRELL_ASSIGN_OR_RETURN(auto rich, read_document_text(item, "QQRichText"));
      record.qq_rich_text = std::move(rich);
      record.content_hash = content_hash_text("qq:" + record.qq_rich_text.value_or(std::string()));
      return {};
    }
    case ClipKind::ImageClipItem:
      return read_image_content(item, record);
    case ClipKind::FileClipItem: {
      VANTRELL_ASSIGN_OR_RETURN(auto files, read_document_text_list(item, "FileList"));
      record.file_paths = std::move(files);
      record.content_hash = content_hash_files(record.file_paths);
      return {};
    }
    case ClipKind::LinkClipItem: {
      VANTRELL_ASSIGN_OR_RETURN(auto url, item_text_or_empty(item, "Url"));
      if (!data_has_title) {
        VANTRELL_ASSIGN_OR_RETURN(auto title, read_document_text(item, "Title"));
        record.title = std::move(title);
      }
      record.content_hash = content_hash_text(url);
      record.body_text = std::move(url);
      return {};
    }
    case ClipKind::ActionClipItem:
      return read_action_content(item, record);
    case ClipKind::FavoriteClipItem:
      return {};
  }
  return {};
}

FavorRecord favorite_from_record(const ClipRecord& record) {
  FavorRecord favorite;
  favorite.id = record.id;
  favorite.kind = record.kind;
  favorite.is_folder = record.kind == ClipKind::FavoriteClipItem;
  favorite.body_text = record.body_text;
  favorite.file_paths = record.file_paths;
  favorite.image_path = record.image_path;
  favorite.html_data = record.html_data;
  favorite.html_source_url = record.html_source_url;
  favorite.qq_rich_text = record.qq_rich_text;
  favorite.source_process_name = record.source_process_name;
  favorite.execute_param = record.execute_param;
  favorite.create_time = record.create_time;
  favorite.update_time = record.update_time;
  favorite.sub_index = record.sub_index;
  return favorite;
}

}  // namespace

Result<std::optional<std::string>> document_image_location(const json::Object& item) {
  if (has_document_key(item, "ImagePath")) return read_document_text(item, "ImagePath");
  const json::Value* source = find_document_key(item, "RSource");
  if (source != nullptr && !source->is_null()) {
    const json::Object* object = source->as_object();
    if (object == nullptr) return fail(document_not_object("RSource"));
    VANTRELL_ASSIGN_OR_RETURN(auto in_image_folder, read_document_bool(*object, "IsInImageDir"));
    return read_document_text(*object, in_image_folder.value_or(false) ? "RPath" : "APath");
  }
  return read_document_text(item, "ImageSource");
}

bool has_text_children(const json::Object& data) {
  const json::Value* children = find_document_key(data, "Children");
  const json::Array* array = children != nullptr ? children->as_array() : nullptr;
  if (array == nullptr || array->empty()) return false;
  for (const json::Value& child : *array) {
    if (!child.is_string()) return false;
  }
  return true;
}

Result<ClipRecord> read_clip_document(std::string_view row_id, const json::Value& data, const DocumentTimeZone& zone) {
  const json::Object* document = data.as_object();
  if (document == nullptr) return fail(refuse("C# Data 必须是对象。"));
  if (text::is_blank(row_id)) return fail(refuse("C# 条目 ID 为空。"));
  VANTRELL_ASSIGN_OR_RETURN(auto document_id, read_document_text(*document, "Id"));
  if (!document_id) return fail(refuse("C# Data 缺少 Id。"));
  if (*document_id != row_id) {
    return fail(refuse("C# 条目 ID 与数据库行不一致：" + std::string(row_id) + " / " + *document_id + "。"));
  }

  const json::Value* item_value = find_document_key(*document, "Item");
  if (item_value == nullptr) return fail(refuse("C# Data 缺少 Item。"));
  const json::Object* item = item_value->as_object();
  if (item == nullptr) return fail(document_not_object("Item"));

  ClipRecord record;
  record.id = std::string(row_id);
  VANTRELL_ASSIGN_OR_RETURN(auto kind, read_document_kind(*item));
  record.kind = kind;

  VANTRELL_ASSIGN_OR_RETURN(auto title, read_document_text(*document, "Title"));
  VANTRELL_ASSIGN_OR_RETURN(auto description, read_document_text(*document, "Description"));
  VANTRELL_ASSIGN_OR_RETURN(auto source_process, read_document_text(*document, "SourceProcessName"));
  VANTRELL_ASSIGN_OR_RETURN(auto is_top, read_document_bool(*document, "IsTop"));
  VANTRELL_ASSIGN_OR_RETURN(auto sub_index, read_document_int32(*document, "SubIndex"));
  const bool data_has_title = title.has_value();
  record.title = std::move(title);
  record.description = description.value_or(std::string());
  record.source_process_name = source_process.value_or(std::string());
  record.is_top = is_top.value_or(false);
  record.sub_index = sub_index.value_or(0);

  const json::Value* create_time = find_document_key(*document, "CreateTime");
  if (create_time == nullptr) return fail(refuse("C# Data 缺少 CreateTime。"));
  VANTRELL_ASSIGN_OR_RETURN(auto created, parse_document_time(*create_time, zone));
  record.create_time = created;
  record.update_time = created;
  const json::Value* update_time = find_document_key(*document, "UpdateTime");
  if (update_time != nullptr && !update_time->is_null()) {
    VANTRELL_ASSIGN_OR_RETURN(auto updated, parse_document_time(*update_time, zone));
    record.update_time = updated;
  }

  VANTRELL_TRY(read_content(*item, data_has_title, record));
  return record;
}

Result<FavorRecord> read_favor_document_strict(std::string_view row_id, const json::Value& data,
                                               const DocumentTimeZone& zone) {
  VANTRELL_ASSIGN_OR_RETURN(auto record, read_clip_document(row_id, data, zone));
  const json::Object& document = *data.as_object();
  const json::Object& item = *find_document_key(document, "Item")->as_object();

  VANTRELL_ASSIGN_OR_RETURN(auto parent_id, read_document_text(document, "ParentId"));
  FavorRecord favorite = favorite_from_record(record);
  if (parent_id && !parent_id->empty()) favorite.parent_id = std::move(parent_id);

  VANTRELL_ASSIGN_OR_RETURN(auto name, read_document_text(document, "Title"));
  favorite.name = name ? std::move(*name) : record_preview_text(record);
  VANTRELL_ASSIGN_OR_RETURN(auto children, read_document_text_list(document, "Children"));
  if (!favorite.is_folder && !children.empty()) {
    return fail(refuse("C# 非收藏夹条目包含 Children：" + std::string(row_id) + "。"));
  }
  favorite.children = std::move(children);

  VANTRELL_ASSIGN_OR_RETURN(auto source_clip_id, read_document_text(document, "SourceClipId"));
  favorite.source_clip_id = std::move(source_clip_id);
  VANTRELL_ASSIGN_OR_RETURN(auto icon, read_document_text(document, "Icon"));
  if (icon && !icon->empty()) {
    favorite.icon = std::move(*icon);
  } else if (favorite.kind == ClipKind::LinkClipItem) {
    VANTRELL_ASSIGN_OR_RETURN(auto link_icon, read_document_text(item, "Icon"));
    favorite.icon = link_icon.value_or(std::string());
  }
  return favorite;
}

Result<FavorRecord> read_favor_document(std::string_view row_id, const json::Value& data,
                                        const DocumentTimeZone& zone) {
  auto strict = read_favor_document_strict(row_id, data, zone);
  if (strict) return strict;
  // Stray child ids on an item that is not a folder: read it without them.
  const json::Object* document = data.as_object();
  if (document == nullptr || !has_text_children(*document)) return strict;
  VANTRELL_ASSIGN_OR_RETURN(auto record, read_clip_document(row_id, data, zone));
  if (record.kind == ClipKind::FavoriteClipItem) return strict;
  json::Value without_children = data;
  set_key_keeping_spelling(*without_children.as_object(), "Children", json::Value(json::Array{}));
  return read_favor_document_strict(row_id, without_children, zone);
}

Result<UsageDocument> read_usage_document(std::string_view row_id, const json::Value& data,
                                          const DocumentTimeZone& zone) {
  const json::Object* document = data.as_object();
  if (document == nullptr) return fail(refuse("使用统计 Data 必须是对象。"));
  const json::Value* id = find_document_key(*document, "Id");
  if (id == nullptr || !id->is_string() || *id->as_string() != row_id) {
    return fail(refuse("使用统计 " + std::string(row_id) + " 的文档 ID 不一致。"));
  }
  const json::Value* count = find_document_key(*document, "UsageCount");
  auto usage_count = count != nullptr ? int32_of_literal(*count) : std::nullopt;
  if (!usage_count || *usage_count < 0) return fail(refuse("使用统计 " + std::string(row_id) + " 的次数无效。"));

  const json::Value* last_use_value = find_document_key(*document, "LastUseTime");
  if (last_use_value == nullptr) return fail(refuse("使用统计缺少时间。"));
  UsageDocument usage;
  usage.usage_count = *usage_count;
  const std::string* last_use_text = last_use_value->as_string();
  const bool never_used = last_use_text != nullptr && last_use_text->starts_with("0001-01-01T00:00:00");
  if (!never_used) {
    VANTRELL_ASSIGN_OR_RETURN(auto last_use, parse_document_time(*last_use_value, zone));
    usage.last_use = last_use;
  }
  if (usage.usage_count > 0 && !usage.last_use) return fail(refuse("使用统计有次数但没有有效时间。"));
  return usage;
}

}  // namespace vantrell
