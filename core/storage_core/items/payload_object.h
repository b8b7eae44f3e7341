#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"

// An item's kind-specific fields as a map from key to the exact JSON text of
// its value: single fields are read or replaced, every other key is left
// byte for byte as it was. A refusal is a core-storage error with the text
// named below.
namespace vantrell {

// Keys in ascending byte order; values are JSON texts without surrounding
// white space.
using PayloadObject = std::map<std::string, std::string, std::less<>>;

inline constexpr std::string_view kInvalidPayloadMessage = "Invalid payload object or duplicate key.";

// A JSON object text with unique keys; kInvalidPayloadMessage for anything
// else.
Result<PayloadObject> parse_payload_object(std::string_view text);
// The list under "paths": absent for no key or null; "Invalid payload field
// paths." for anything but an array of strings.
Result<std::optional<std::vector<std::string>>> payload_paths(const PayloadObject& payload);
// The text under `key`: absent for no key or null; "Invalid payload field
// <key>." for anything but a string.
Result<std::optional<std::string>> payload_optional_text(const PayloadObject& payload, std::string_view key);

// The object as compact JSON: keys in ascending byte order, each value as
// its stored text.
std::string payload_object_text(const PayloadObject& payload);

void payload_set_text(PayloadObject& payload, std::string_view key, std::string_view text);
void payload_set_paths(PayloadObject& payload, const std::vector<std::string>& paths);
void payload_set_optional_text(PayloadObject& payload, std::string_view key, const std::optional<std::string>& text);

}  // namespace vantrell
