#include "ui/content/window_glass.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "ui/toolkit/theme_color.h"

namespace vantrell::ui {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Half away from zero, then clamped to a byte.
int channel(double value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<int>(std::clamp(std::round(value), 0.0, 255.0));
}

std::string format_rgba(double r, double g, double b, double a) {
  return fmt::format("#{:02X}{:02X}{:02X}{:02X}", channel(r), channel(g), channel(b), channel(a));
}

}  // namespace

std::array<double, 4> theme_color_channels(std::string_view text) {
  while (text.starts_with('#')) text.remove_prefix(1);
  std::array<double, 4> out{0, 0, 0, 255};
  if (text.size() != 6 && text.size() != 8) return out;
  for (std::size_t i = 0; i < text.size() / 2; ++i) {
    int high = hex_digit(text[2 * i]), low = hex_digit(text[2 * i + 1]);
    if (high < 0 || low < 0) return {0, 0, 0, 255};
    out[i] = high * 16 + low;
  }
  return out;
}

std::string mix_theme_colors(std::string_view a, std::string_view b, double weight) {
  auto ca = theme_color_channels(a);
  auto cb = theme_color_channels(b);
  double fa = ca[3] * (1 - weight);
  double fb = cb[3] * weight;
  double total = fa + fb;
  if (!(total > 0)) return "#00000000";
  auto mix = [&](int i) { return (ca[static_cast<std::size_t>(i)] * fa + cb[static_cast<std::size_t>(i)] * fb) / total; };
  return format_rgba(mix(0), mix(1), mix(2), total);
}

std::string theme_color_with_opacity(std::string_view color, std::uint8_t blend_percentage, float opacity) {
  auto c = theme_color_channels(color);
  float base = static_cast<float>(c[3] / 255.0);
  base = std::isfinite(base) ? std::clamp(base, 0.0f, 1.0f) : 0.0f;
  float op = std::isfinite(opacity) ? std::clamp(opacity, 0.0f, 1.0f) : 0.0f;
  float reduction = static_cast<float>(blend_percentage) * -0.85f / 100.0f + 1.0f;
  float alpha = reduction * (base * op);
  return format_rgba(c[0], c[1], c[2], static_cast<double>(alpha) * 255.0);
}

ThemeTokens glass_theme_tokens(const ThemeTokens& t, std::uint8_t p) {
  ThemeTokens out = t;
  out.background = "#00000000";
  out.surface = theme_color_with_opacity(t.surface, p, 0.72f);
  out.secondary = theme_color_with_opacity(t.secondary, p, 0.68f);
  out.tertiary = theme_color_with_opacity(t.tertiary, p, 0.60f);
  out.selected = theme_color_with_opacity(mix_theme_colors(t.surface, t.accent, 0.30), p, 0.74f);
  out.hover = theme_color_with_opacity(mix_theme_colors(t.surface, t.border_secondary, 0.09), p, 0.76f);
  out.search_background = theme_color_with_opacity(t.secondary, p, 0.68f);
  out.tab_active = theme_color_with_opacity(mix_theme_colors(t.tertiary, t.accent, 0.30), p, 0.68f);
  out.title_active = out.tab_active;
  return out;
}

std::pair<Hsla, Hsla> glass_panel_colors(const ThemeTokens& tokens, std::uint8_t blend_percentage) {
  auto text = theme_color_channels(tokens.text);
  std::string fill = format_rgba(text[0], text[1], text[2], text[3] * 0.04);
  return {parse_theme_color(fill), parse_theme_color(theme_color_with_opacity(tokens.border, blend_percentage, 0.28f))};
}

std::pair<Hsla, Hsla> glass_accent_tints(const ThemeTokens& tokens, std::uint8_t blend_percentage) {
  return {parse_theme_color(
              theme_color_with_opacity(mix_theme_colors(tokens.secondary, tokens.accent, 0.08), blend_percentage, 0.78f)),
          parse_theme_color(
              theme_color_with_opacity(mix_theme_colors(tokens.secondary, tokens.accent, 0.22), blend_percentage, 0.76f))};
}

}  // namespace vantrell::ui
