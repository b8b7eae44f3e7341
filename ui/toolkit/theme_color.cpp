#include "ui/toolkit/theme_color.h"

#include <charconv>
#include <cstdint>

namespace vantrell::ui {

Hsla parse_theme_color(std::string_view text) {
  while (!text.empty() && text.front() == '#') text.remove_prefix(1);
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (error != std::errc() || end != text.data() + text.size()) return black();
  if (text.size() == 6) return rgb(value);
  if (text.size() == 8) return rgba(value);
  return black();
}

}  // namespace vantrell::ui
