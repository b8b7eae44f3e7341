#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/json/json_record.h"
#include "platform/fs.h"

// The desktop shell's preferences in "vant-rell-ui-preferences.json" in the
// data root. The file is read leniently: whatever is wrong with it, all
// three preferences take their defaults, and the next write replaces it.
namespace vantrell {

struct UiPreferences {
  std::string close_behavior = "MinimizeToTray";  // or "ExitApplication"
  bool show_tray_icon = true;
  std::vector<std::string> recent_colors;  // "#AARRGGBB", newest first, at most 8

  friend bool operator==(const UiPreferences&, const UiPreferences&) = default;
};

inline constexpr std::string_view kUiPreferencesFileName = "vant-rell-ui-preferences.json";
inline constexpr std::size_t kMaxRecentColors = 8;

// The file as written, colours unchecked; the defaults when it cannot be
// read or does not fit.
UiPreferences load_ui_preferences(platform::FileSystem& fs, std::string_view data_root);

// Puts a colour ("#" and 6 or 8 hexadecimal digits, white space around it
// ignored) at the front of the list as "#AARRGGBB" in upper case, once, and
// keeps the first 8 entries. False, with the list unchanged, for any other
// text.
bool add_recent_color(std::vector<std::string>& colors, std::string_view color);

// The list as the program keeps it: the valid colours of `stored`, each
// once in its normalised form at the place of its first occurrence, at most
// 8.
std::vector<std::string> rebuild_recent_colors(const std::vector<std::string>& stored);

// The three keys in order.
json::Value ui_preferences_to_value(const UiPreferences& preferences);

const json::RecordCodec<UiPreferences>& json_record_codec(std::type_identity<UiPreferences>);

}  // namespace vantrell
