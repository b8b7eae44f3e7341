#include "ui/framework/style.h"

namespace vantrell::ui {

std::optional<float> resolve_length(Length l, std::optional<float> basis, float rem) {
  switch (l.unit) {
    case Length::Unit::Auto:
      return std::nullopt;
    case Length::Unit::Px:
      return l.value;
    case Length::Unit::Rem:
      return l.value * rem;
    case Length::Unit::Percent:
      if (!basis) return std::nullopt;
      return *basis * l.value / 100.0f;
  }
  return std::nullopt;
}

float TextStyle::line_height_px(float rem) const {
  if (line_height.relative) return line_height.value * font_size;
  return resolve_length(line_height.absolute, font_size, rem).value_or(font_size * 1.2f);
}

TextStyle TextStyle::refined(const TextStyleRefinement& r, float rem) const {
  TextStyle out = *this;
  if (r.font_family) out.font_family = *r.font_family;
  if (r.font_size) out.font_size = resolve_length(*r.font_size, font_size, rem).value_or(font_size);
  if (r.font_weight) out.font_weight = *r.font_weight;
  if (r.italic) out.italic = *r.italic;
  if (r.line_height) out.line_height = *r.line_height;
  if (r.color) out.color = *r.color;
  if (r.underline) out.underline = *r.underline;
  if (r.white_space) out.white_space = *r.white_space;
  if (r.ellipsis) out.ellipsis = *r.ellipsis;
  if (r.line_clamp) out.line_clamp = *r.line_clamp;
  if (r.text_align) out.text_align = *r.text_align;
  return out;
}

}  // namespace vantrell::ui
