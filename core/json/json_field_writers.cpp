#include "core/json/json_field_writers.h"

namespace vantrell::json {

void write_text_field(Object& object, std::string_view key, std::string_view value) {
  object.push_back(std::string(key), Value(value));
}

void write_optional_text_field(Object& object, std::string_view key, const std::optional<std::string>& value) {
  object.push_back(std::string(key), value ? Value(*value) : Value());
}

void write_bool_field(Object& object, std::string_view key, bool value) {
  object.push_back(std::string(key), Value(value));
}

void write_i32_field(Object& object, std::string_view key, std::int32_t value) {
  object.push_back(std::string(key), Value(value));
}

void write_u64_field(Object& object, std::string_view key, std::uint64_t value) {
  object.push_back(std::string(key), Value(value));
}

void write_f64_field(Object& object, std::string_view key, double value) {
  object.push_back(std::string(key), Value(value));
}

void write_text_list_field(Object& object, std::string_view key, const std::vector<std::string>& values) {
  Array array;
  array.reserve(values.size());
  for (const std::string& v : values) array.emplace_back(v);
  object.push_back(std::string(key), Value(std::move(array)));
}

void write_utc_datetime_field(Object& object, std::string_view key, UtcDateTime value) {
  object.push_back(std::string(key), Value(format_rfc3339(value)));
}

void write_json_list_field(Object& object, std::string_view key, const std::vector<Value>& values) {
  object.push_back(std::string(key), Value(Array(values)));
}

}  // namespace vantrell::json
