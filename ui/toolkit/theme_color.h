#pragma once

#include <string_view>

#include "ui/framework/color.h"

namespace vantrell::ui {

// A validated theme colour text ("#RRGGBB", or "#RRGGBBAA" with the alpha
// last; leading '#' characters skipped) as a colour. Texts the validation
// would refuse give opaque black.
Hsla parse_theme_color(std::string_view text);

}  // namespace vantrell::ui
