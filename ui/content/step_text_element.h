#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ui/content/inline_content_element.h"
#include "ui/framework/elements.h"

// A text wrapped at grapheme boundaries, clamped to the lines that fit its
// height and ended with "…" when cut, reporting each painted line to an
// optional bounds probe as "step-text".
namespace vantrell::ui {

struct StepTextConfig {
  std::string text;
  bool link = false;
  bool highlighted = false;
  float font_size = 14;
  float line_height = 19;  // pixels
  float width = 0;
  float height = 0;
  bool force_ellipsis = false;
  Hsla text_color;
  Hsla link_color;
  Hsla highlight_color;
  std::shared_ptr<BoundsProbe> bounds_probe;
  std::uint64_t key = 0;
};

AnyElement step_text_element(StepTextConfig config);

// "[图片不可用]" or "[Image unavailable]" as a text element.
AnyElement image_unavailable_element();

}  // namespace vantrell::ui
