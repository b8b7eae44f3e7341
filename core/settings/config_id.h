#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/base/error.h"

// The ids of the settings pages, as the settings window and the requests
// name them.
namespace vantrell {

inline constexpr std::array<std::string_view, 11> kSettingsPageIds = {
    "clip",         "trigger", "quickPaste", "global",      "homeGlobal", "dataLocation",
    "panel",        "user",    "menu_global", "menu_file", "textAction"};

// Trimmed, "." read as "_", and the aliases "menu", "menu_favor",
// "menu_window" (exact) and "hotkeys" (any ASCII case) mapped to their page.
std::string normalize_config_id(std::string_view id);

// The canonical page id (letter case ignored after normalising), or
// "Unknown config id: <normalised id>".
Result<std::string> parse_config_id(std::string_view id);

}  // namespace vantrell
