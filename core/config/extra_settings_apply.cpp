#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "core/base/text.h"
#include "core/config/extra_settings.h"
#include "core/config/settings_defaults.h"

namespace vantrell {

namespace {

// Typed reads of one key of the values object; nothing when the key is
// missing or holds another JSON type.
class Values {
 public:
  explicit Values(const json::Object& object) : object_(object) {}

  const std::string* text(std::string_view key) const {
    const json::Value* v = object_.find(key);
    return v ? v->as_string() : nullptr;
  }
  std::optional<bool> boolean(std::string_view key) const {
    const json::Value* v = object_.find(key);
    if (v == nullptr || !v->is_bool()) return std::nullopt;
    return *v->as_bool();
  }
  // A number written as a decimal integer (no fraction, no exponent) that
  // fits 64 bits.
  std::optional<std::int64_t> integer(std::string_view key) const {
    const json::Value* v = object_.find(key);
    return v ? v->as_i64() : std::nullopt;
  }
  // Any finite number.
  std::optional<double> floating(std::string_view key) const {
    const json::Value* v = object_.find(key);
    if (v == nullptr) return std::nullopt;
    std::optional<double> d = v->as_f64();
    if (d && !std::isfinite(*d)) return std::nullopt;
    return d;
  }

  void set_text(std::string_view key, std::string& out) const {
    if (const std::string* s = text(key)) out = *s;
  }
  void set_bool(std::string_view key, bool& out) const {
    if (auto b = boolean(key)) out = *b;
  }
  // The first of the two keys that holds a text.
  const std::string* text_either(std::string_view first, std::string_view second) const {
    const std::string* s = text(first);
    return s ? s : text(second);
  }

 private:
  const json::Object& object_;
};

std::int32_t clamp_i32(std::int64_t value, std::int32_t low, std::int32_t high) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, low, high));
}

constexpr std::string_view kBookmarkBrowsers[] = {"", "msedge", "chrome", "chromium", "vivaldi", "brave", "360chromex"};

}  // namespace

void apply_global_settings_update(GlobalAppConfig& config, const json::Value& values) {
  const std::string old_background = config.window_background_color;
  const std::string old_foreground = config.font_foreground_color;
  if (const json::Object* object = values.as_object()) {
    const Values v(*object);
    v.set_text("UiThemeMode", config.ui_theme_mode);
    if (const std::string* language = v.text_either("UiLanguage", "uiLanguage")) {
      config.ui_language = std::string(ui_language_text(parse_ui_language(*language)));
    }
    if (const std::string* s = v.text_either("WindowBackground", "WindowBackgroundColor")) {
      config.window_background_color = *s;
    }
    if (const std::string* s = v.text_either("FontForeground", "FontForegroundColor")) {
      config.font_foreground_color = *s;
    }
    if (const std::string* s = v.text_either("WindowBackgroundImage", "WindowBackgroundImagePath")) {
      config.window_background_image_path = *s;
    }
    if (auto blend = v.integer("WindowBackgroundBlend")) config.window_background_blend = clamp_i32(*blend, 0, 100);
    v.set_bool("WindowBackgroundFrostedGlass", config.window_background_frosted_glass);
    v.set_bool("LaunchAtStartup", config.launch_at_startup);
    v.set_bool("RunAsAdministrator", config.run_as_administrator);
  }
  // Own colours mean an own theme, whatever the same update said of it.
  if (config.window_background_color != old_background || config.font_foreground_color != old_foreground) {
    config.ui_theme_mode = "Custom";
  }
}

void apply_panel_settings_update(PanelSettings& settings, const json::Value& values) {
  const json::Object* object = values.as_object();
  if (object == nullptr) return;
  const Values v(*object);
  if (const std::string* location = v.text("ShowWindowLocation1")) set_panel_window_location(settings, *location);
  if (const std::string* s = v.text("FolderDefaultClickAction")) {
    settings.folder_default_click_action = std::string(parse_default_click_action(*s));
  }
  if (const std::string* s = v.text("FileDefaultClickAction")) {
    settings.file_default_click_action = std::string(parse_default_click_action(*s));
  }
  v.set_text("PanelStyle", settings.panel_style);
  v.set_text("DefaultPanelFavorId", settings.default_panel_favor_id);
}

void apply_reopen_settings_update(UserSettings& settings, const json::Value& values) {
  if (const json::Object* object = values.as_object()) {
    const Values v(*object);
    if (auto show = v.boolean("ReOpenShowMenu")) {
      settings.re_open_show_menu = *show;
      settings.re_open_legacy_preference_migrated = true;
    }
    v.set_bool("SaveReOpenHistory", settings.save_re_open_history);
    if (auto limit = v.integer("ReOpenHistoryLimit")) settings.re_open_history_limit = clamp_i32(*limit, 1, 2000);
    if (auto limit = v.integer("ReOpenMenuLimit")) settings.re_open_menu_limit = clamp_i32(*limit, 1, 100);
  }
  normalize_reopen_limits(settings);
}

void apply_menu_global_settings_update(MenuGlobalSettings& settings, const json::Value& values) {
  const json::Object* object = values.as_object();
  if (object == nullptr) return;
  const Values v(*object);
  if (const std::string* browser = v.text("BookmarkBrowser")) {
    const bool known =
        std::find(std::begin(kBookmarkBrowsers), std::end(kBookmarkBrowsers), *browser) != std::end(kBookmarkBrowsers);
    if (known) {
      // A profile belongs to its browser.
      if (*browser != settings.bookmark_browser) settings.bookmark_profile.clear();
      settings.bookmark_browser = *browser;
    }
  }
  if (const std::string* s = v.text("BookmarkProfile")) settings.bookmark_profile = std::string(text::trim(*s));
  if (const std::string* s = v.text("BookmarkFilePath")) settings.bookmark_file_path = std::string(text::trim(*s));
  if (auto size = v.floating("MenuFontSize")) settings.menu_font_size = std::clamp(*size, 12.0, 30.0);
  if (auto width = v.floating("MenuMaxWidth")) settings.menu_max_width = std::clamp(*width, 300.0, 500.0);
  if (auto count = v.integer("MaxSingleLoadCount")) settings.max_single_load_count = clamp_i32(*count, 5, 50);
  v.set_text("ShowMenuLocation", settings.show_menu_location);
  v.set_bool("ShowSettingItem", settings.show_setting_item);
  v.set_bool("ShowAdderMenuItem", settings.show_adder_menu_item);
  v.set_bool("ShowWindowMenuItem", settings.show_window_menu_item);
  v.set_bool("ExpandWindowMenu", settings.expand_window_menu);
  v.set_bool("ShowBookMarksMenu", settings.show_book_marks_menu);
  v.set_bool("Grouping", settings.grouping);
  v.set_bool("QuickLoadSubmenu", settings.quick_load_submenu);
  v.set_bool("ShowWindowThumbnail", settings.show_window_thumbnail);
}

void apply_file_menu_settings_update(FileMenuSettings& settings, const json::Value& values) {
  const json::Object* object = values.as_object();
  if (object == nullptr) return;
  const Values v(*object);
  v.set_bool("PreferInternalBrowser", settings.prefer_internal_browser);
  v.set_bool("ExpandOpenedFolder", settings.expand_opened_folder);
  v.set_text("Files", settings.files);
  v.set_text("FileSortType", settings.file_sort_type);
  v.set_text("ShowType", settings.show_type);
  v.set_bool("ShowExtension", settings.show_extension);
  v.set_text("FileSearchParttern", settings.file_search_parttern);
  v.set_bool("ShowHiddenFiles", settings.show_hidden_files);
  v.set_bool("SplitDirAndFile", settings.split_dir_and_file);
  v.set_bool("TopEdgeLine", settings.top_edge_line);
  if (auto delay = v.floating("TopEdgeLineDelay")) {
    // Halves round away from zero; the value is then held to the 32-bit range
    // before the 0..1000 clamp.
    const double rounded = std::clamp(std::round(*delay), static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                                      static_cast<double>(std::numeric_limits<std::int32_t>::max()));
    settings.top_edge_line_delay = std::clamp(static_cast<std::int32_t>(rounded), 0, 1000);
  }
}

void set_panel_window_location(PanelSettings& settings, std::string_view location) {
  settings.show_window_location1 = std::string(location);
  settings.show_window_location2 = std::string(location);
}

bool sync_panel_window_locations(PanelSettings& settings) {
  if (settings.show_window_location2 == settings.show_window_location1) return false;
  settings.show_window_location2 = settings.show_window_location1;
  return true;
}

std::string_view parse_default_click_action(std::string_view text) {
  const std::string action = text::ascii_lower(text::trim(text));
  if (action == "paste") return "Paste";
  if (action == "copy") return "Copy";
  return "Open";
}

}  // namespace vantrell
