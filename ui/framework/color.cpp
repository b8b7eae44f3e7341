#include "ui/framework/color.h"

#include <algorithm>
#include <cmath>

namespace vantrell::ui {

namespace {

float hue_to_channel(float p, float q, float t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0f / 6) return p + (q - p) * 6 * t;
  if (t < 0.5f) return q;
  if (t < 2.0f / 3) return p + (q - p) * (2.0f / 3 - t) * 6;
  return p;
}

uint32_t channel_byte(float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

Hsla rgb_to_hsla(Rgba c) {
  float max = std::max({c.r, c.g, c.b});
  float min = std::min({c.r, c.g, c.b});
  float l = (max + min) / 2;
  if (max == min) return {0, 0, l, c.a};
  float d = max - min;
  float s = l > 0.5f ? d / (2 - max - min) : d / (max + min);
  float h;
  if (max == c.r) {
    h = (c.g - c.b) / d + (c.g < c.b ? 6 : 0);
  } else if (max == c.g) {
    h = (c.b - c.r) / d + 2;
  } else {
    h = (c.r - c.g) / d + 4;
  }
  return {h / 6, s, l, c.a};
}

Rgba hsla_to_rgb(Hsla c) {
  float h = c.h - std::floor(c.h);
  float s = std::clamp(c.s, 0.0f, 1.0f);
  float l = std::clamp(c.l, 0.0f, 1.0f);
  if (s == 0) return {l, l, l, c.a};
  float q = l < 0.5f ? l * (1 + s) : l + s - l * s;
  float p = 2 * l - q;
  return {hue_to_channel(p, q, h + 1.0f / 3), hue_to_channel(p, q, h), hue_to_channel(p, q, h - 1.0f / 3), c.a};
}

Hsla rgb(uint32_t hex) { return rgba((hex << 8) | 0xFF); }

Hsla rgba(uint32_t hex) {
  return rgb_to_hsla({static_cast<float>((hex >> 24) & 0xFF) / 255.0f, static_cast<float>((hex >> 16) & 0xFF) / 255.0f,
                      static_cast<float>((hex >> 8) & 0xFF) / 255.0f, static_cast<float>(hex & 0xFF) / 255.0f});
}

uint32_t to_argb32(Hsla c) {
  Rgba v = hsla_to_rgb(c);
  return (channel_byte(v.a) << 24) | (channel_byte(v.r) << 16) | (channel_byte(v.g) << 8) | channel_byte(v.b);
}

}  // namespace vantrell::ui
