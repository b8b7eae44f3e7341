#include "ui/content/step_text_layout.h"

#include <cmath>
#include <limits>

#include "ui/framework/grapheme.h"

namespace vantrell::ui {
namespace {

constexpr float kTolerance = 0.001f;

std::vector<std::string_view> hard_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t length = 0;
    if (text[i] == '\n') length = 1;
    else if (text[i] == '\r') length = i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
    else if (text.substr(i, 3) == "\xE2\x80\xA8" || text.substr(i, 3) == "\xE2\x80\xA9") length = 3;
    if (length == 0) {
      ++i;
      continue;
    }
    lines.push_back(text.substr(start, i - start));
    i += length;
    start = i;
  }
  lines.push_back(text.substr(start));
  return lines;
}

void wrap_line(std::string_view line, float limit, float font_size, const TextMeasure& measure,
               std::vector<std::string_view>& out) {
  auto bounds = grapheme_boundaries(line);
  std::size_t line_start = 0;
  for (std::size_t k = 1; k < bounds.size(); ++k) {
    std::size_t grapheme_start = bounds[k - 1];
    if (grapheme_start == line_start) continue;
    if (measure_text_line(line.substr(line_start, bounds[k] - line_start), font_size, measure) > limit) {
      out.push_back(line.substr(line_start, grapheme_start - line_start));
      line_start = grapheme_start;
    }
  }
  out.push_back(line.substr(line_start));
}

}  // namespace

std::size_t max_step_lines(float height, float line_height) {
  double lines = std::floor((static_cast<double>(height) + kTolerance) / line_height);
  if (!(lines > 0)) return 1;
  if (lines >= static_cast<double>(std::numeric_limits<std::size_t>::max())) return std::numeric_limits<std::size_t>::max();
  return std::max<std::size_t>(static_cast<std::size_t>(lines), 1);
}

std::string_view cut_to_width(std::string_view text, float available, float font_size, const TextMeasure& measure) {
  std::size_t cut = 0;
  for (std::size_t boundary : grapheme_boundaries(text)) {
    if (boundary == 0) continue;
    if (measure_text_line(text.substr(0, boundary), font_size, measure) > available) break;
    cut = boundary;
  }
  return text.substr(0, cut);
}

std::vector<StepTextLine> plan_step_text(std::string_view text, float width, float height, float line_height,
                                         float font_size, bool force_ellipsis, const TextMeasure& measure) {
  std::vector<StepTextLine> out;
  if (!(height > 0)) return out;
  float limit = std::isinf(width) ? 1.001f : std::max(width, 1.0f) + kTolerance;
  std::vector<std::string_view> wrapped;
  for (auto line : hard_lines(text)) wrap_line(line, limit, font_size, measure, wrapped);
  std::size_t shown = std::min(wrapped.size(), max_step_lines(height, line_height));
  bool truncated = wrapped.size() > shown || force_ellipsis;
  for (std::size_t k = 0; k < shown; ++k) {
    if (truncated && k + 1 == shown) {
      float e = measure_text_line(kEllipsis, font_size, measure);
      float room = (std::isfinite(width) && width > 0 ? width : 0) - e;
      room = std::isfinite(room) ? std::max(room, 0.0f) + kTolerance : kTolerance;
      out.push_back({std::string(cut_to_width(wrapped[k], room, font_size, measure)), true});
    } else {
      out.push_back({std::string(wrapped[k]), false});
    }
  }
  return out;
}

VisibleLines visible_inline_lines(const InlineLayout& layout, float bounds_height, bool truncate) {
  VisibleLines visible;
  while (visible.count < layout.lines.size() && layout.lines[visible.count].top < bounds_height) ++visible.count;
  visible.overflow = truncate && layout.height > bounds_height + kTolerance && visible.count > 0;
  return visible;
}

}  // namespace vantrell::ui
