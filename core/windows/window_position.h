#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vantrell {

// Where a window opens, as the settings store it: 0 "NA" ... 12 "InScreen".
enum class ShowWindowLocation : std::uint8_t {
  NA = 0,
  TopLeft = 1,
  TopCenter = 2,
  TopRight = 3,
  LeftCenter = 4,
  CenterScreen = 5,
  RightCenter = 6,
  BottomLeft = 7,
  BottomCenter = 8,
  BottomRight = 9,
  MouseAround = 10,
  MouseRightBottom = 11,
  InScreen = 12,
};

// The canonical names, indexed by the position's number.
inline constexpr std::array<std::string_view, 13> kShowWindowLocationNames = {
    "NA",         "TopLeft",    "TopCenter",    "TopRight",    "LeftCenter",  "CenterScreen",     "RightCenter",
    "BottomLeft", "BottomCenter", "BottomRight", "MouseAround", "MouseRightBottom", "InScreen"};

std::string_view show_window_location_name(ShowWindowLocation location);

// Reads a position in every form users and the earlier edition write: the
// number as text ("0".."12"), the names in any ASCII case, "Na"/"na", "c",
// "m1", "m2", and short codes of one or two of t/b/l/r/c ("tl", "br").
// White space around the text is ignored. Anything else gives nothing.
std::optional<ShowWindowLocation> parse_show_window_location(std::string_view text);

}  // namespace vantrell
