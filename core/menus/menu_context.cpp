#include "core/menus/menu_context.h"

#include <algorithm>
#include <cmath>

#include "core/base/text.h"
#include "core/menus/custom_paths.h"
#include "core/menus/file_menu_config.h"

namespace vantrell {

MenuContext default_super_menu_state() { return MenuContext{}; }

std::int32_t menu_location_code(std::string_view show_menu_location) {
  const std::string lower = text::ascii_lower(show_menu_location);
  if (lower == "centerscreen") return 5;
  if (lower == "mousearound") return 10;
  if (lower == "mouserightbottom") return 11;
  return 0;
}

json::Value super_menu_appearance_json(const MenuGlobalSettings& settings) {
  double icon = settings.menu_font_size * 1.3;
  if (std::isnan(icon)) icon = 20;
  icon = std::max(icon, 20.0);
  json::Object out;
  out.push_back("menuFontSize", settings.menu_font_size);  // null when not finite
  out.push_back("iconSize", icon);
  out.push_back("menuMaxWidth", settings.menu_max_width);
  out.push_back("showMenuLocation", menu_location_code(settings.show_menu_location));
  out.push_back("windowThumbnail", settings.show_window_thumbnail);
  return out;
}

std::vector<std::string> context_custom_lines(const MenuContext& context) {
  return split_files_text(context.file_menu_settings.files);
}

std::vector<std::string> context_custom_paths(const MenuContext& context) {
  FileMenuPaths paths;
  paths.lines = context_custom_lines(context);
  return split_custom_path_lines(paths);
}

}  // namespace vantrell
