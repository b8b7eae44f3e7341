#include "core/earlier_edition/write_document.h"

#include <string>
#include <utility>

#include "core/base/text.h"
#include "core/earlier_edition/document_kind.h"
#include "core/earlier_edition/document_values.h"
#include "core/earlier_edition/read_document.h"
#include "core/earlier_edition/store_record.h"
#include "core/json/json_reader.h"
#include "core/records/tovrask_action_data.h"
#include "core/records/tovrask_steps.h"
#include "platform/windows_path.h"

namespace vantrell {
namespace {

enum class DocumentForm { History, Favorite };

Error refuse(std::string message) { return Error::other(std::move(message)); }

Result<DocumentForm> form_of_table(std::string_view table) {
  if (table == "clip" || table == "clip_item") return DocumentForm::History;
  if (table == "favor" || table == "favor_item") return DocumentForm::Favorite;
  return fail(refuse("不支持的 C# 文档表：" + std::string(table) + "。"));
}

Result<ClipKind> record_kind_of_text(std::string_view kind) {
  if (kind == "text") return ClipKind::TextClipItem;
  if (kind == "html") return ClipKind::HtmlClipItem;
  if (kind == "image") return ClipKind::ImageClipItem;
  if (kind == "file" || kind == "Directory" || kind == "directory") return ClipKind::FileClipItem;
  if (auto named = clip_kind_from_name(kind)) return *named;
  return fail(refuse("不支持的 Korv 条目类型：" + std::string(kind) + "。"));
}

bool is_absolute_windows_like(std::string_view path) {
  if (platform::is_absolute_windows_path(path) || path.starts_with("\\\\")) return true;
  return path.size() >= 3 && path[1] == ':' && (path[2] == '/' || path[2] == '\\');
}

// A record text copied into the document: a text as text, null as null; an
// absent field leaves the document's member alone.
Status copy_record_text(json::Object& target, std::string_view key, const json::Object& record, FieldNames names) {
  VANTRELL_ASSIGN_OR_RETURN(auto value, record_text(record, names));
  if (value) set_key_keeping_spelling(target, key, std::move(*value));
  return {};
}

Status write_document_time(json::Object& document, std::string_view key, const json::Object& record,
                           FieldNames names, bool required, const DocumentTimeZone& zone) {
  VANTRELL_ASSIGN_OR_RETURN(auto time, record_time(record, names, zone));
  const json::Value* existing = find_document_key(document, key);
  if (!time) {
    if (required && existing == nullptr) return fail(refuse("Korv 条目缺少 " + std::string(key) + "。"));
    return {};
  }
  if (existing != nullptr) {
    if (auto stored = parse_document_time(*existing, zone)) {
      const bool same = time->from_millis ? stored->unix_ms() == time->instant.unix_ms() : *stored == time->instant;
      if (same) return {};
    }
  }
  set_key_keeping_spelling(document, key, json::Value(format_document_time(time->instant)));
  return {};
}

// The path the item names now, as far as it is a text.
std::optional<std::string> item_image_path(const json::Object& item) {
  if (const json::Value* path = find_document_key(item, "ImagePath")) {
    if (const std::string* text = path->as_string()) return *text;
  }
  const json::Value* source = find_document_key(item, "RSource");
  if (const json::Object* object = source != nullptr ? source->as_object() : nullptr) {
    const json::Value* in_folder = find_document_key(*object, "IsInImageDir");
    const bool relative = in_folder != nullptr && in_folder->as_bool() != nullptr && *in_folder->as_bool();
    const json::Value* path = find_document_key(*object, relative ? "RPath" : "APath");
    if (const std::string* text = path != nullptr ? path->as_string() : nullptr) return *text;
    return std::nullopt;
  }
  if (const json::Value* path = find_document_key(item, "ImageSource")) {
    if (const std::string* text = path->as_string()) return *text;
  }
  return std::nullopt;
}

Status write_image(json::Object& item, const json::Object& record) {
  VANTRELL_ASSIGN_OR_RETURN(auto new_path, record_text(record, {"imagePath", "image_path"}));
  if (!new_path || new_path->is_null()) return fail(refuse("图片条目缺少路径。"));
  const std::string path = *new_path->as_string();
  const std::optional<std::string> old_path = item_image_path(item);
  const bool changed = old_path && *old_path != path;

  set_key_keeping_spelling(item, "ImagePath", json::Value(path));
  if (has_document_key(item, "ImageSource")) set_key_keeping_spelling(item, "ImageSource", json::Value(path));
  if (json::Value* source = find_document_key(item, "RSource"); source != nullptr && source->is_object()) {
    json::Object& location = *source->as_object();
    const bool absolute = is_absolute_windows_like(path);
    set_key_keeping_spelling(location, "IsInImageDir", json::Value(!absolute));
    set_key_keeping_spelling(location, absolute ? "APath" : "RPath", json::Value(path));
  }

  VANTRELL_ASSIGN_OR_RETURN(auto content_hash, record_text(record, {"contentHash", "content_hash"}));
  if (content_hash || changed) {
    std::string hash;
    if (content_hash && content_hash->is_string()) hash = *content_hash->as_string();
    set_key_keeping_spelling(item, "ImageHash", json::Value(hash));
    if (has_document_key(item, "ImageMD5")) set_key_keeping_spelling(item, "ImageMD5", json::Value(hash));
  }
  VANTRELL_ASSIGN_OR_RETURN(auto perceptual, record_text(record, {"perceptualHash", "perceptual_hash"}));
  if (perceptual) {
    set_key_keeping_spelling(item, "PerceptualHash", std::move(*perceptual));
  } else if (changed) {
    set_key_keeping_spelling(item, "PerceptualHash", json::Value(std::string()));
  }
  return {};
}

Status write_action(json::Object& item, const json::Object& record) {
  VANTRELL_ASSIGN_OR_RETURN(auto body, record_text(record, {"bodyText", "body_text"}));
  if (body && body->is_null()) return fail(refuse("动作条目缺少 ActionItem。"));
  const std::string action_json = body ? *body->as_string() : std::string();
  auto parsed = json::json_from_slice(action_json);
  if (!parsed) return fail(refuse("动作 JSON 无效：" + parsed.error().message));
  VANTRELL_TRY(parse_tovrask_action_data(action_json));
  const json::Object* action = parsed->as_object();
  if (action == nullptr) return fail(refuse("ActionItem 必须是对象。"));

  json::Object merged;
  if (const json::Value* stored = find_document_key(item, "ActionItem"); stored != nullptr && !stored->is_null()) {
    if (!stored->is_object()) return fail(refuse("原 ActionItem 必须是对象。"));
    merged = *stored->as_object();
  }
  for (const json::Member& member : *action) set_key_keeping_spelling(merged, member.key, member.value);
  set_key_keeping_spelling(item, "ActionItem", json::Value(std::move(merged)));
  return copy_record_text(item, "ExecuteParam", record, {"executeParam", "execute_param"});
}

Status write_content(json::Object& item, ClipKind kind, DocumentForm form, const json::Object& record) {
  auto body_text = [&]() { return record_text_or_empty(record, {"bodyText", "body_text"}); };
  switch (kind) {
    case ClipKind::TextClipItem:
    case ClipKind::HtmlClipItem:
    case ClipKind::QQRichTextItem: {
      VANTRELL_ASSIGN_OR_RETURN(auto body, body_text());
      set_key_keeping_spelling(item, "Text", json::Value(std::move(body)));
      if (kind == ClipKind::TextClipItem) return {};
      VANTRELL_TRY(copy_record_text(item, "HtmlData", record, {"htmlData", "html_data"}));
      VANTRELL_TRY(copy_record_text(item, "HtmlSourceUrl", record, {"htmlSourceUrl", "html_source_url"}));
      if (kind == ClipKind::HtmlClipItem) return {};
      return copy_record_text(item, "QQRichText", record, {"qqRichText", "qq_rich_text"});
    }
    case ClipKind::ImageClipItem:
      return write_image(item, record);
    case ClipKind::FileClipItem: {
      VANTRELL_ASSIGN_OR_RETURN(auto files, record_text_list(record, {"filePaths", "file_paths"}));
      json::Array list(files.begin(), files.end());
      set_key_keeping_spelling(item, "FileList", json::Value(std::move(list)));
      return {};
    }
    case ClipKind::LinkClipItem: {
      VANTRELL_ASSIGN_OR_RETURN(auto body, body_text());
      set_key_keeping_spelling(item, "Url", json::Value(std::move(body)));
      if (has_document_key(item, "Title")) return {};
      if (form == DocumentForm::Favorite) return copy_record_text(item, "Title", record, {"name", "title"});
      return copy_record_text(item, "Title", record, {"title"});
    }
    case ClipKind::CmdClipItem: {
      VANTRELL_ASSIGN_OR_RETURN(auto body, body_text());
      set_key_keeping_spelling(item, "Command", json::Value(std::move(body)));
      return {};
    }
    case ClipKind::StepClipItem: {
      VANTRELL_ASSIGN_OR_RETURN(auto body, body_text());
      const json::Value* steps = find_document_key(item, "StepData");
      if (steps == nullptr || steps->as_string() == nullptr || *steps->as_string() != body) {
        set_key_keeping_spelling(item, "StepSummary", json::Value(action_steps_preview_text(body)));
      }
      set_key_keeping_spelling(item, "StepData", json::Value(std::move(body)));
      return {};
    }
    case ClipKind::ActionClipItem:
      return write_action(item, record);
    case ClipKind::FavoriteClipItem:
      return {};
  }
  return {};
}

// `Children` of a favourite. An item that is not a folder keeps stray child
// ids of its stored document when it was no folder either (the reader
// ignores them); a former folder loses them.
Status write_children(json::Object& document, bool is_folder, const json::Object& record, const std::string& id,
                      const json::Value* stored, const DocumentTimeZone& zone) {
  VANTRELL_ASSIGN_OR_RETURN(auto children, record_text_list(record, {"children"}));
  if (!is_folder && !children.empty()) return fail(refuse("非收藏夹条目不能包含子项。"));
  const json::Object* stored_object = stored != nullptr ? stored->as_object() : nullptr;
  if (!is_folder && stored_object != nullptr && has_text_children(*stored_object)) {
    VANTRELL_ASSIGN_OR_RETURN(auto stored_record, read_clip_document(id, *stored, zone));
    if (stored_record.kind != ClipKind::FavoriteClipItem) return {};
    set_key_keeping_spelling(document, "Children", json::Value(json::Array{}));
    return {};
  }
  json::Array list(children.begin(), children.end());
  set_key_keeping_spelling(document, "Children", json::Value(std::move(list)));
  return {};
}

void write_item_marker(json::Object& item, ClipKind kind, std::string_view kind_text) {
  std::int32_t number = kind_marker_number(kind);
  if (kind == ClipKind::FileClipItem) {
    const json::Value* marker = find_kind_marker(item);
    if (text::equals_ascii_ci(kind_text, "directory") || (marker != nullptr && is_directory_marker(*marker))) {
      number = kFolderListMarker;
    }
  }
  set_key_keeping_spelling(item, "ObjType", json::Value(number));
  if (has_document_key(item, "Type")) set_key_keeping_spelling(item, "Type", json::Value(number));
}

}  // namespace

Result<json::Object> base_document_object(const json::Value* stored, std::string_view name) {
  if (stored == nullptr || stored->is_null()) return json::Object{};
  if (const json::Object* object = stored->as_object()) return *object;
  return fail(refuse("原 " + std::string(name) + " 必须是对象。"));
}

Result<json::Object> write_document(std::string_view table, const json::Value& record_value,
                                    const json::Value* stored, const DocumentTimeZone& zone) {
  VANTRELL_ASSIGN_OR_RETURN(auto form, form_of_table(table));
  const json::Object* record_object = record_value.as_object();
  if (record_object == nullptr) return fail(refuse("Korv 记录必须是对象。"));
  VANTRELL_ASSIGN_OR_RETURN(auto working, build_working_record(*record_object));
  const json::Object& record = working;
  auto document = base_document_object(stored, "Data");
  if (!document) return fail(document.error());

  const json::Value* id_value = find_record_field(record, {"id"});
  if (id_value == nullptr || id_value->is_null()) return fail(refuse("Korv 条目缺少 id。"));
  if (!id_value->is_string()) return fail(refuse("id 必须是字符串。"));
  const std::string id = *id_value->as_string();
  if (text::is_blank(id)) return fail(refuse("Korv 条目 ID 为空。"));
  if (const json::Value* stored_id = find_document_key(*document, "Id")) {
    if (const std::string* text = stored_id->as_string(); text != nullptr && *text != id) {
      return fail(refuse("不能改写不同 ID 的 C# 文档。"));
    }
  }

  const json::Value* kind_value = find_record_field(record, {"kind"});
  if (kind_value == nullptr || kind_value->is_null()) return fail(refuse("Korv 条目缺少 kind。"));
  if (!kind_value->is_string()) return fail(refuse("kind 必须是字符串。"));
  const std::string kind_text = *kind_value->as_string();
  auto kind = record_kind_of_text(kind_text);
  if (!kind) return fail(kind.error());
  if (form == DocumentForm::Favorite) {
    VANTRELL_ASSIGN_OR_RETURN(auto is_folder, record_flag(record, {"isFolder", "is_folder"}));
    if (is_folder.value_or(false)) kind = ClipKind::FavoriteClipItem;
  }

  json::Object item;
  if (const json::Value* stored_item = find_document_key(*document, "Item");
      stored_item != nullptr && !stored_item->is_null()) {
    if (!stored_item->is_object()) return fail(refuse("原 C# Item 必须是对象。"));
    item = *stored_item->as_object();
  }
  write_item_marker(item, *kind, kind_text);
  set_key_keeping_spelling(*document, "Id", json::Value(id));

  VANTRELL_TRY(write_document_time(*document, "CreateTime", record, {"createTime", "create_time"}, true, zone));
  VANTRELL_TRY(write_document_time(*document, "UpdateTime", record, {"updateTime", "update_time"}, false, zone));
  if (!has_document_key(*document, "UpdateTime")) {
    document->push_back("UpdateTime", *find_document_key(*document, "CreateTime"));
  }

  VANTRELL_TRY(copy_record_text(*document, "SourceProcessName", record,
                                {"sourceProcessName", "source_process_name", "source_process"}));
  VANTRELL_TRY(copy_record_text(*document, "Description", record, {"description"}));
  VANTRELL_TRY(copy_record_text(*document, "Icon", record, {"icon"}));
  VANTRELL_ASSIGN_OR_RETURN(auto sub_index, record_int32(record, {"subIndex", "sub_index"}));
  if (sub_index) set_key_keeping_spelling(*document, "SubIndex", json::Value(*sub_index));

  if (form == DocumentForm::Favorite) {
    VANTRELL_TRY(copy_record_text(*document, "Title", record, {"name", "title"}));
    VANTRELL_TRY(copy_record_text(*document, "ParentId", record, {"parentId", "parent_id"}));
    VANTRELL_TRY(copy_record_text(*document, "SourceClipId", record, {"sourceClipId", "source_clip_id"}));
    VANTRELL_TRY(write_children(*document, *kind == ClipKind::FavoriteClipItem, record, id, stored, zone));
  } else {
    VANTRELL_TRY(copy_record_text(*document, "Title", record, {"title"}));
    VANTRELL_ASSIGN_OR_RETURN(auto is_top, record_flag(record, {"isTop", "is_top"}));
    if (is_top) set_key_keeping_spelling(*document, "IsTop", json::Value(*is_top));
  }

  VANTRELL_TRY(write_content(item, *kind, form, record));
  set_key_keeping_spelling(*document, "Item", json::Value(std::move(item)));

  // The earlier edition must be able to read what is stored; so must this
  // program.
  const json::Value written_document(*document);
  if (form == DocumentForm::Favorite) {
    VANTRELL_TRY(read_favor_document(id, written_document, zone));
  } else {
    VANTRELL_TRY(read_clip_document(id, written_document, zone));
  }
  return document;
}

}  // namespace vantrell
