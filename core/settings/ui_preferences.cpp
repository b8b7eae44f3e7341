#include "core/settings/ui_preferences.h"

#include <algorithm>

#include "core/base/text.h"
#include "platform/temp_file.h"

namespace vantrell {

const json::RecordCodec<UiPreferences>& json_record_codec(std::type_identity<UiPreferences>) {
  using U = UiPreferences;
  static const json::RecordCodec<U> codec("UiPreferences", {
                                                              json::defaulted_field("closeBehavior", &U::close_behavior),
                                                              json::defaulted_field("showTrayIcon", &U::show_tray_icon),
                                                              json::defaulted_field("recentColors", &U::recent_colors),
                                                          });
  return codec;
}

UiPreferences load_ui_preferences(platform::FileSystem& fs, std::string_view data_root) {
  auto bytes = fs.read_file(join_windows_path(data_root, kUiPreferencesFileName));
  if (!bytes) return UiPreferences{};
  auto read = json_record_codec(std::type_identity<UiPreferences>{}).from_text(*bytes);
  return read ? std::move(*read) : UiPreferences{};
}

bool add_recent_color(std::vector<std::string>& colors, std::string_view color) {
  const std::string_view trimmed = text::trim(color);
  if (trimmed.empty() || trimmed.front() != '#') return false;
  const std::string_view digits = trimmed.substr(1);
  if (digits.size() != 6 && digits.size() != 8) return false;
  const auto is_hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
  if (!std::all_of(digits.begin(), digits.end(), is_hex)) return false;

  std::string entry = digits.size() == 6 ? "#FF" : "#";
  for (char c : digits) entry.push_back(c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c);

  std::erase(colors, entry);
  colors.insert(colors.begin(), std::move(entry));
  if (colors.size() > kMaxRecentColors) colors.resize(kMaxRecentColors);
  return true;
}

std::vector<std::string> rebuild_recent_colors(const std::vector<std::string>& stored) {
  std::vector<std::string> colors;
  for (auto it = stored.rbegin(); it != stored.rend(); ++it) add_recent_color(colors, *it);
  return colors;
}

json::Value ui_preferences_to_value(const UiPreferences& preferences) { return json::to_value(preferences); }

}  // namespace vantrell
