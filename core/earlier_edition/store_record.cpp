#include "core/earlier_edition/store_record.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/base/text.h"
#include "core/earlier_edition/document_values.h"
#include "core/json/json_reader.h"

namespace vantrell {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 18> kSnakeColumns = {{
    {"is_top", "isTop"},
    {"body_text", "bodyText"},
    {"html_data", "htmlData"},
    {"sub_index", "subIndex"},
    {"parent_id", "parentId"},
    {"is_folder", "isFolder"},
    {"file_paths", "filePaths"},
    {"image_path", "imagePath"},
    {"create_time", "createTime"},
    {"update_time", "updateTime"},
    {"qq_rich_text", "qqRichText"},
    {"content_hash", "contentHash"},
    {"execute_param", "executeParam"},
    {"source_process", "sourceProcessName"},
    {"source_process_name", "sourceProcessName"},
    {"source_clip_id", "sourceClipId"},
    {"html_source_url", "htmlSourceUrl"},
    {"perceptual_hash", "perceptualHash"},
}};

std::optional<std::string_view> camel_key_of_column(std::string_view key) {
  for (const auto& [snake, camel] : kSnakeColumns) {
    if (snake == key) return camel;
  }
  return std::nullopt;
}

bool is_extra_carrier_key(std::string_view key) {
  return text::equals_ascii_ci(key, "extraJson") || text::equals_ascii_ci(key, "extra_json");
}

// Replaces the first member spelled exactly `key`, or appends one.
void put_exact(json::Object& object, std::string key, json::Value value) {
  auto& members = object.members();
  auto it = std::find_if(members.begin(), members.end(), [&](const json::Member& m) { return m.key == key; });
  if (it != members.end()) {
    it->value = std::move(value);
  } else {
    object.push_back(std::move(key), std::move(value));
  }
}

Result<json::Object> extra_carrier_object(const json::Object& record) {
  const json::Value* carrier = find_document_key(record, "extraJson");
  if (carrier == nullptr) carrier = find_document_key(record, "extra_json");
  if (carrier == nullptr || carrier->is_null()) return json::Object{};
  if (const json::Object* object = carrier->as_object()) return *object;
  const std::string* text = carrier->as_string();
  if (text == nullptr) return fail(Error::other("extra_json 必须是 JSON 对象。"));
  if (text->empty()) return json::Object{};
  auto parsed = json::json_from_slice(*text);
  if (!parsed) return fail(Error::other("extra_json 无效：" + parsed.error().message));
  json::Object* object = parsed->as_object();
  if (object == nullptr) return fail(Error::other("extra_json 必须是对象。"));
  return std::move(*object);
}

Error field_error(FieldNames names, std::string_view rule) {
  return Error::other(std::string(*names.begin()) + std::string(rule));
}

}  // namespace

Result<json::Object> build_working_record(const json::Object& record) {
  auto working = extra_carrier_object(record);
  if (!working) return working;
  for (const json::Member& member : record) {
    if (is_extra_carrier_key(member.key)) continue;
    if (auto camel = camel_key_of_column(member.key)) working->erase(*camel);
    put_exact(*working, member.key, member.value);
  }
  return working;
}

const json::Value* find_record_field(const json::Object& record, FieldNames names) {
  for (std::string_view name : names) {
    if (const json::Value* value = find_document_key(record, name)) return value;
  }
  return nullptr;
}

Result<std::optional<json::Value>> record_text(const json::Object& record, FieldNames names) {
  const json::Value* value = find_record_field(record, names);
  if (value == nullptr) return std::nullopt;
  if (!value->is_string() && !value->is_null()) return fail(field_error(names, " 必须是字符串。"));
  return *value;
}

Result<std::string> record_text_or_empty(const json::Object& record, FieldNames names) {
  VANTRELL_ASSIGN_OR_RETURN(auto value, record_text(record, names));
  if (!value || value->is_null()) return std::string();
  return *value->as_string();
}

Result<std::optional<bool>> record_flag(const json::Object& record, FieldNames names) {
  const json::Value* value = find_record_field(record, names);
  if (value == nullptr) return std::nullopt;
  if (const bool* flag = value->as_bool()) return *flag;
  if (const std::string* literal = value->number_text()) {
    if (*literal == "0") return false;
    if (*literal == "1") return true;
  }
  return fail(field_error(names, " 必须是布尔值或 0/1。"));
}

Result<std::optional<std::int32_t>> record_int32(const json::Object& record, FieldNames names) {
  const json::Value* value = find_record_field(record, names);
  if (value == nullptr) return std::nullopt;
  if (auto number = int32_of_literal(*value)) return *number;
  return fail(field_error(names, " 必须是 Int32。"));
}

Result<std::vector<std::string>> record_text_list(const json::Object& record, FieldNames names) {
  std::vector<std::string> list;
  const json::Value* value = find_record_field(record, names);
  if (value == nullptr) return list;
  json::Value parsed;
  if (const std::string* text = value->as_string()) {
    auto read = json::json_from_slice(*text);
    if (!read) return fail(field_error(names, " 数组无效：" + read.error().message));
    parsed = std::move(*read);
    value = &parsed;
  }
  const json::Array* array = value->as_array();
  if (array == nullptr) return fail(field_error(names, " 必须是字符串数组。"));
  list.reserve(array->size());
  for (const json::Value& element : *array) {
    const std::string* s = element.as_string();
    if (s == nullptr) return fail(field_error(names, " 包含非字符串值。"));
    list.push_back(*s);
  }
  return list;
}

Result<std::optional<RecordTime>> record_time(const json::Object& record, FieldNames names,
                                              const DocumentTimeZone& zone) {
  const json::Value* value = find_record_field(record, names);
  if (value == nullptr) return std::nullopt;
  if (const std::string* literal = value->number_text(); literal != nullptr && json::is_integer_literal(*literal)) {
    auto millis = json::parse_i64_literal(*literal);
    // Far enough inside the 64-bit range that the conversion cannot overflow.
    constexpr std::int64_t kMillisBound = 1'000'000'000'000'000;
    if (!millis || *millis < -kMillisBound || *millis > kMillisBound) {
      return fail(Error::other("日期超出支持范围。"));
    }
    const UtcDateTime instant = UtcDateTime::from_unix_ms(*millis);
    if (!document_time_in_range(instant)) return fail(Error::other("日期超出支持范围。"));
    return RecordTime{instant, true};
  }
  VANTRELL_ASSIGN_OR_RETURN(auto instant, parse_document_time(*value, zone));
  return RecordTime{instant, false};
}

}  // namespace vantrell
