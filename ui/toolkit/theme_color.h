#pragma once

#include <string_view>

#include "ui/framework/color.h"

namespace vantrell::ui {

// A theme colour text ("#RRGGBB", or "#RRGGBBAA" with the alpha last;
// leading '#' characters skipped, one leading '+' allowed) as a colour. A
// text of any other length is read as RRGGBB in its lowest three bytes.
// Custom theme colours come from settings, so a text that is not a
// hexadecimal number of at most 32 bits must not end the program: it gives
// opaque black, and the first such text is logged.
Hsla parse_theme_color(std::string_view text);

// The colour a text that is not a colour gives.
inline constexpr Hsla kThemeColorFallback{0, 0, 0, 1};

}  // namespace vantrell::ui
