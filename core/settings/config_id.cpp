#include "core/settings/config_id.h"

#include <algorithm>

#include "core/base/text.h"

namespace vantrell {

std::string normalize_config_id(std::string_view id) {
  std::string out(text::trim(id));
  std::replace(out.begin(), out.end(), '.', '_');
  if (out == "menu" || out == "menu_favor" || out == "menu_global" || out == "menu_window") return "menu_global";
  if (text::equals_ascii_ci(out, "hotkeys")) return "trigger";
  return out;
}

Result<std::string> parse_config_id(std::string_view id) {
  const std::string normalized = normalize_config_id(id);
  for (std::string_view page : kSettingsPageIds) {
    if (text::equals_ascii_ci(normalized, page)) return std::string(page);
  }
  return fail(Error::other("Unknown config id: " + normalized));
}

}  // namespace vantrell
