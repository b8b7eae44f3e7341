#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "ui/framework/color.h"
#include "ui/toolkit/design_tokens.h"

// Theme colours for windows drawn over a translucent background: surfaces
// let the background show through, the more so the further the user blends
// towards the background picture. Pure functions; outputs are "#RRGGBBAA"
// in upper case.
namespace vantrell::ui {

// Red, green, blue and alpha in 0..255 of a validated "#RRGGBB[AA]" text.
std::array<double, 4> theme_color_channels(std::string_view text);

std::string mix_theme_colors(std::string_view a, std::string_view b, double weight);
std::string theme_color_with_opacity(std::string_view color, std::uint8_t blend_percentage, float opacity);
ThemeTokens glass_theme_tokens(const ThemeTokens& tokens, std::uint8_t blend_percentage);
// Fill and border of a panel over the glass.
std::pair<Hsla, Hsla> glass_panel_colors(const ThemeTokens& tokens, std::uint8_t blend_percentage);
// Soft and strong accent tints.
std::pair<Hsla, Hsla> glass_accent_tints(const ThemeTokens& tokens, std::uint8_t blend_percentage);

}  // namespace vantrell::ui
