#pragma once

#include <string>
#include <string_view>

// Which loosely written words ("about", "Menu.File", "hotkeys") name a
// settings page, and the main-window route that shows each.
namespace vantrell {

// Trimmed of white space, "." replaced by "_", ASCII letters lower-cased.
std::string normalize_settings_page(std::string_view page);
bool is_known_settings_page(std::string_view page);
// The page's route; "/main/settings" for a word that names no page.
std::string settings_page_route(std::string_view page);

}  // namespace vantrell
