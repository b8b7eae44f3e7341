#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/json/json_value.h"
#include "platform/system_facts.h"

// Pieces the data-root operations share.
namespace vantrell::config_detail {

inline constexpr std::string_view kLocalAppDataNotSet = "LOCALAPPDATA is not set";

// The system errors that say a path does not exist.
bool is_not_found(std::uint32_t code);

// An environment variable trimmed of white space; nothing when it is unset,
// not valid UTF-8 or blank.
std::optional<std::string> trimmed_variable(platform::SystemFacts& system, std::string_view name);

// One JSON document, after an optional UTF-8 byte order mark.
Result<json::Value> parse_skipping_bom(std::string_view bytes);

// The value of the first present key among "dataRoot", "DataRoot" and
// "path" of an application-data-root.json document; nullptr when none is
// present or the document is not an object.
const json::Value* data_root_key_value(const json::Value& document);

}  // namespace vantrell::config_detail
