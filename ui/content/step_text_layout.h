#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ui/content/native_inline_layout.h"

// Text clamped to the lines that fit a height: wrapped at grapheme
// boundaries, cut with "…" when lines are left out (or when asked to). The
// planning behind the step text element and the ellipsis line of inline
// content.
namespace vantrell::ui {

inline constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // …

struct StepTextLine {
  std::string visible;   // the text drawn before any ellipsis
  bool ellipsis = false;  // "…" follows
};

// floor((height + 0.001) / line height), at least 1.
std::size_t max_step_lines(float height, float line_height);

// Nothing for a height of 0 or less.
std::vector<StepTextLine> plan_step_text(std::string_view text, float width, float height, float line_height,
                                         float font_size, bool force_ellipsis, const TextMeasure& measure);

// The longest grapheme prefix no wider than `available`.
std::string_view cut_to_width(std::string_view text, float available, float font_size, const TextMeasure& measure);

struct VisibleLines {
  std::size_t count = 0;  // lines whose top lies above the bottom
  bool overflow = false;  // the last of them ends with "…"
};
VisibleLines visible_inline_lines(const InlineLayout& layout, float bounds_height, bool truncate);

}  // namespace vantrell::ui
