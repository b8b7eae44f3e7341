#include "core/earlier_edition/document_values.h"

#include <algorithm>

#include "core/base/text.h"
#include "core/json/json_writer.h"

namespace vantrell {
namespace {

// With a key given twice, reads and in-place writes go to the first member,
// as everywhere in the configuration layer.
template <class Obj>
auto* find_member(Obj& object, std::string_view key) {
  auto& members = object.members();
  auto exact = std::find_if(members.begin(), members.end(), [&](const json::Member& m) { return m.key == key; });
  if (exact != members.end()) return &*exact;
  auto folded = std::find_if(members.begin(), members.end(),
                             [&](const json::Member& m) { return text::equals_ascii_ci(m.key, key); });
  return folded != members.end() ? &*folded : nullptr;
}

Error value_error(std::string_view key, std::string_view rule) {
  return Error::other("C# " + std::string(key) + " " + std::string(rule));
}

const json::Value* given(const json::Object& object, std::string_view key) {
  const json::Value* value = find_document_key(object, key);
  return value == nullptr || value->is_null() ? nullptr : value;
}

}  // namespace

const json::Value* find_document_key(const json::Object& object, std::string_view key) {
  const json::Member* member = find_member(object, key);
  return member != nullptr ? &member->value : nullptr;
}

json::Value* find_document_key(json::Object& object, std::string_view key) {
  json::Member* member = find_member(object, key);
  return member != nullptr ? &member->value : nullptr;
}

bool has_document_key(const json::Object& object, std::string_view key) {
  return find_document_key(object, key) != nullptr;
}

void set_key_keeping_spelling(json::Object& object, std::string_view key, json::Value value) {
  if (json::Value* existing = find_document_key(object, key)) {
    *existing = std::move(value);
  } else {
    object.push_back(std::string(key), std::move(value));
  }
}

std::optional<std::int32_t> int32_of_literal(const json::Value& value) {
  const std::string* literal = value.number_text();
  if (literal == nullptr || !json::is_integer_literal(*literal)) return std::nullopt;
  auto parsed = json::parse_i64_literal(*literal);
  if (!parsed || *parsed < INT32_MIN || *parsed > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(*parsed);
}

Result<std::optional<std::string>> read_document_text(const json::Object& object, std::string_view key) {
  const json::Value* value = given(object, key);
  if (value == nullptr) return std::nullopt;
  if (const std::string* s = value->as_string()) return *s;
  return fail(value_error(key, "必须是字符串。"));
}

Result<std::optional<bool>> read_document_bool(const json::Object& object, std::string_view key) {
  const json::Value* value = given(object, key);
  if (value == nullptr) return std::nullopt;
  if (const bool* b = value->as_bool()) return *b;
  return fail(value_error(key, "必须是布尔值。"));
}

Result<std::optional<std::int32_t>> read_document_int32(const json::Object& object, std::string_view key) {
  const json::Value* value = given(object, key);
  if (value == nullptr) return std::nullopt;
  if (auto number = int32_of_literal(*value)) return *number;
  return fail(value_error(key, "必须是 Int32。"));
}

Result<std::vector<std::string>> read_document_text_list(const json::Object& object, std::string_view key) {
  std::vector<std::string> list;
  const json::Value* value = given(object, key);
  if (value == nullptr) return list;
  const json::Array* array = value->as_array();
  if (array == nullptr) return fail(value_error(key, "必须是字符串数组。"));
  list.reserve(array->size());
  for (const json::Value& element : *array) {
    const std::string* s = element.as_string();
    if (s == nullptr) return fail(value_error(key, "包含非字符串项。"));
    list.push_back(*s);
  }
  return list;
}

Error document_not_object(std::string_view key) { return value_error(key, "必须是对象。"); }

std::string document_json_text_of(const json::Value& value) { return json::json_to_vec(value); }

}  // namespace vantrell
