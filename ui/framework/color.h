#pragma once

#include <cstdint>

namespace vantrell::ui {

// A colour as hue, saturation, lightness and alpha, each in [0, 1]. This is
// the colour form views compute with (blends, alpha changes); it is turned
// into RGB only when painting.
struct Hsla {
  float h = 0;
  float s = 0;
  float l = 0;
  float a = 0;

  Hsla with_alpha(float alpha) const { return {h, s, l, alpha}; }
  Hsla multiply_alpha(float factor) const { return {h, s, l, a * factor}; }
  bool is_transparent() const { return a <= 0; }
  friend bool operator==(const Hsla&, const Hsla&) = default;
};

struct Rgba {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 0;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

inline Hsla hsla(float h, float s, float l, float a) { return {h, s, l, a}; }
Hsla rgb_to_hsla(Rgba c);
Rgba hsla_to_rgb(Hsla c);
// 0xRRGGBB, fully opaque.
Hsla rgb(uint32_t hex);
// 0xRRGGBBAA.
Hsla rgba(uint32_t hex);
// 8-bit channels packed as 0xAARRGGBB (the form the painter takes).
uint32_t to_argb32(Hsla c);

inline Hsla black() { return {0, 0, 0, 1}; }
inline Hsla white() { return {0, 0, 1, 1}; }
inline Hsla transparent_black() { return {0, 0, 0, 0}; }

}  // namespace vantrell::ui
