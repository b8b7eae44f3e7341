#include "core/config/settings_defaults.h"

#include <algorithm>

#include "core/base/text.h"
#include "core/config/ui_language.h"

namespace vantrell {

GlobalAppConfig default_global_app_config() { return GlobalAppConfig{}; }

PanelSettings default_panel_settings() { return PanelSettings{}; }

FileMenuSettings default_file_menu_settings() { return FileMenuSettings{}; }

std::string default_white_color() { return "#FFFFFFFF"; }

std::string default_black_color() { return "#FF000000"; }

std::string default_panel_click_action() { return "OpenMenu"; }

void normalize_reopen_limits(UserSettings& settings) {
  settings.re_open_history_limit = std::clamp(settings.re_open_history_limit, 1, 2000);
  settings.re_open_menu_limit =
      std::clamp(settings.re_open_menu_limit, 1, std::min(settings.re_open_history_limit, 100));
}

void apply_global_app_config(ClipConfigDto& view, const GlobalAppConfig& global) {
  view.ui_theme_mode = text::ascii_lower(global.ui_theme_mode);
  view.ui_language = std::string(ui_language_text(parse_ui_language(global.ui_language)));
  view.window_background = global.window_background_color;
  view.font_foreground = global.font_foreground_color;
  if (global.window_background_image_path.empty()) {
    view.window_background_image.reset();
  } else {
    view.window_background_image = global.window_background_image_path;
  }
  view.window_background_blend = global.window_background_blend;
  view.window_background_frosted_glass = global.window_background_frosted_glass;
  view.run_as_administrator = global.run_as_administrator;
}

}  // namespace vantrell
