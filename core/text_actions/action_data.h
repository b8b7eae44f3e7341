#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "core/json/json_value.h"

// What a runner answers: the output text, or the failure text shown in its
// place. Runners read nothing but their `Data` value and the input.
namespace vantrell::text_actions {

using TextActionResult = std::expected<std::string, std::string>;

// A key of a rule's `Data`, looked up exactly (letter case significant). A
// missing key, another JSON type or a `Data` that is no object all count as
// absent.
std::optional<std::string_view> data_text(const json::Value& data, std::string_view key);
std::optional<bool> data_bool(const json::Value& data, std::string_view key);
const json::Value* data_member(const json::Value& data, std::string_view key);

}  // namespace vantrell::text_actions
