#include "core/windows/window_position.h"

#include <algorithm>

#include "core/base/text.h"

namespace vantrell {

std::string_view show_window_location_name(ShowWindowLocation location) {
  return kShowWindowLocationNames[static_cast<std::size_t>(location)];
}

namespace {

std::optional<ShowWindowLocation> at(int value) { return static_cast<ShowWindowLocation>(value); }

std::optional<ShowWindowLocation> parse_exact(std::string_view s) {
  if (s.size() == 1 && s[0] >= '0' && s[0] <= '9') return at(s[0] - '0');
  if (s == "c") return ShowWindowLocation::CenterScreen;
  if (s == "10" || s == "m1") return ShowWindowLocation::MouseAround;
  if (s == "11" || s == "m2") return ShowWindowLocation::MouseRightBottom;
  if (s == "12") return ShowWindowLocation::InScreen;
  if (s == "Na" || s == "na") return ShowWindowLocation::NA;
  for (std::size_t i = 0; i < kShowWindowLocationNames.size(); ++i) {
    if (s == kShowWindowLocationNames[i]) return at(static_cast<int>(i));
  }
  return std::nullopt;
}

// One or two of t, b, l, r, c: moves from the centre by rows (t/b) and
// columns (l/r), held inside the nine screen positions.
std::optional<ShowWindowLocation> parse_letter_code(std::string_view lower) {
  if (lower.empty() || lower.size() > 2) return std::nullopt;
  int value = 5;
  for (char c : lower) {
    switch (c) {
      case 't': value -= 3; break;
      case 'b': value += 3; break;
      case 'l': value -= 1; break;
      case 'r': value += 1; break;
      case 'c': break;
      default: return std::nullopt;
    }
  }
  return at(std::clamp(value, 1, 9));
}

}  // namespace

std::optional<ShowWindowLocation> parse_show_window_location(std::string_view text) {
  std::string_view s = text::trim(text);
  if (s.empty()) return std::nullopt;
  if (auto exact = parse_exact(s)) return exact;
  std::string lower = text::ascii_lower(s);
  for (std::size_t i = 0; i < kShowWindowLocationNames.size(); ++i) {
    if (lower == text::ascii_lower(kShowWindowLocationNames[i])) return at(static_cast<int>(i));
  }
  return parse_letter_code(lower);
}

}  // namespace vantrell
