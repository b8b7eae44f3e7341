#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/json/json_value.h"

// Members of the earlier edition's stored documents. Their keys are
// PascalCase as that edition writes them, but documents edited by hand or by
// other tools spell them in other letter cases, so a key is found by its exact
// spelling first and then by the first member equal to it ignoring ASCII
// letter case. Writes follow the same rule so that a member keeps its
// spelling and place.
//
// The typed readers below treat an absent member and JSON null alike as "not
// given"; a member of another type is refused with a message that names the
// key as this program spells it ("C# Title 必须是字符串。").
namespace vantrell {

// The member `key` names, or nothing.
const json::Value* find_document_key(const json::Object& object, std::string_view key);
json::Value* find_document_key(json::Object& object, std::string_view key);
bool has_document_key(const json::Object& object, std::string_view key);

// Puts `value` under the member `key` names, keeping that member's spelling
// and place; appends the key when no member matches.
void set_key_keeping_spelling(json::Object& object, std::string_view key, json::Value value);

// The whole value is a JSON number written as an integer (no fraction, no
// exponent) within the signed 32-bit range.
std::optional<std::int32_t> int32_of_literal(const json::Value& value);

Result<std::optional<std::string>> read_document_text(const json::Object& object, std::string_view key);
Result<std::optional<bool>> read_document_bool(const json::Object& object, std::string_view key);
Result<std::optional<std::int32_t>> read_document_int32(const json::Object& object, std::string_view key);
// Absent or null is the empty list.
Result<std::vector<std::string>> read_document_text_list(const json::Object& object, std::string_view key);

// "C# <key> 必须是对象。"
Error document_not_object(std::string_view key);

// The value as compact JSON text, as shown in messages.
std::string document_json_text_of(const json::Value& value);

}  // namespace vantrell
