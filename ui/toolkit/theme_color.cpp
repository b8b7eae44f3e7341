#include "ui/toolkit/theme_color.h"

#include <atomic>
#include <charconv>
#include <cstdint>
#include <string>

#include "core/base/log.h"

namespace vantrell::ui {

namespace {

void log_fallback_once(std::string_view text) {
  static std::atomic<bool> logged{false};
  if (logged.exchange(true)) return;
  log::target("vantrell_drav::theme")
      .warn("Theme colour \"{}\" is not a colour; drawing it as opaque black", std::string(text.substr(0, 64)));
}

}  // namespace

Hsla parse_theme_color(std::string_view text) {
  const std::string_view original = text;
  while (!text.empty() && text.front() == '#') text.remove_prefix(1);
  const bool eight_digits = text.size() == 8;
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
    log_fallback_once(original);
    return kThemeColorFallback;
  }
  return eight_digits ? rgba(value) : rgb(value & 0xFFFFFF);
}

}  // namespace vantrell::ui
