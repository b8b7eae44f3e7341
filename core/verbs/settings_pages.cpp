#include "core/verbs/settings_pages.h"

#include <array>
#include <optional>
#include <utility>

#include "core/base/text.h"

namespace vantrell {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 24> kPages{{
    {"lan", "/main/settings/devices"},
    {"devices", "/main/settings/devices"},
    {"devicesync", "/main/settings/devices"},
    {"clip", "/main/settings/clip"},
    {"clip_filter", "/main/settings/clip"},
    {"user", "/main/settings/user"},
    {"explorer", "/main/settings/user"},
    {"menu", "/main/settings/menu_global"},
    {"menu_favor", "/main/settings/menu_global"},
    {"menu_global", "/main/settings/menu_global"},
    {"menu_window", "/main/settings/menu_global"},
    {"menu_file", "/main/settings/menu_file"},
    {"home", "/main/home"},
    {"help", "/main/docs"},
    {"docs", "/main/docs"},
    {"panel", "/main/settings/panel"},
    {"about", "/main/settings/about"},
    {"global", "/main/settings/global"},
    {"trigger", "/main/settings/trigger"},
    {"hotkeys", "/main/settings/trigger"},
    {"quickpaste", "/main/settings/quickPaste"},
    {"textaction", "/main/settings/textAction"},
    {"textactions", "/main/settings/textActions"},
    {"datalocation", "/main/settings/dataLocation"},
}};

std::optional<std::string_view> known_route(std::string_view page) {
  const std::string normalized = normalize_settings_page(page);
  for (const auto& [name, route] : kPages) {
    if (normalized == name) return route;
  }
  return std::nullopt;
}

}  // namespace

std::string normalize_settings_page(std::string_view page) {
  std::string normalized = text::ascii_lower(text::trim(page));
  for (char& c : normalized) {
    if (c == '.') c = '_';
  }
  return normalized;
}

bool is_known_settings_page(std::string_view page) { return known_route(page).has_value(); }

std::string settings_page_route(std::string_view page) {
  return std::string(known_route(page).value_or("/main/settings"));
}

}  // namespace vantrell
