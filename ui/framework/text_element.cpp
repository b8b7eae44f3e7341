#include <cmath>

#include "ui/framework/elements.h"
#include "ui/framework/window.h"

namespace vantrell::ui {

Text text(std::string content) {
  Text t;
  t.node().text = std::move(content);
  return t;
}

Text styled_text(std::string content, std::vector<TextRun> runs) {
  Text t;
  t.node().text = std::move(content);
  t.node().runs = std::move(runs);
  return t;
}

LayoutId TextElement::request_layout(Window& window) {
  text_system_ = &window.app().text_system();
  layout_style_ = window.text_style();
  return window.layout_engine().add_leaf(&style, this);
}

Size TextElement::measure(std::optional<float> known_width, std::optional<float> known_height,
                          AvailableSpace available_width, AvailableSpace) {
  const TextStyle& ts = layout_style_;
  const float line_height = ts.line_height_px(ts.font_size);
  auto height_of = [&](const ShapedText& s) {
    std::size_t lines = s.lines().size();
    if (ts.line_clamp > 0) lines = std::min<std::size_t>(lines, static_cast<std::size_t>(ts.line_clamp));
    return known_height.value_or(line_height * static_cast<float>(std::max<std::size_t>(lines, 1)));
  };
  if (ts.white_space == WhiteSpace::NoWrap) {
    auto shaped = text_system_->shape(text, runs, ts, std::nullopt);
    float width = shaped->size().width;
    // An ellipsis lets the text take less than its width.
    if (ts.ellipsis && available_width.kind == AvailableSpace::Kind::MinContent) width = 0;
    if (ts.ellipsis && available_width.is_definite()) width = std::min(width, available_width.value);
    return {known_width.value_or(width), height_of(*shaped)};
  }
  std::optional<float> wrap = known_width;
  if (!wrap) {
    if (available_width.is_definite()) {
      wrap = available_width.value;
    } else if (available_width.kind == AvailableSpace::Kind::MinContent) {
      wrap = text_system_->min_content_width(text, runs, ts);
    }
  }
  auto shaped = text_system_->shape(text, runs, ts, wrap);
  float width = shaped->size().width;
  if (wrap) width = std::min(width, std::ceil(*wrap));
  return {known_width.value_or(width), height_of(*shaped)};
}

void TextElement::paint_content(Window& window, const Style& s) {
  paint_box(window, s);
  const TextStyle& ts = window.text_style();
  // Metrics come from the layout-time style; the colour may have changed
  // with hover since.
  const TextStyle& shape_style = layout_style_;
  if (shape_style.white_space == WhiteSpace::NoWrap) {
    std::optional<float> ellipsis;
    if (shape_style.ellipsis) ellipsis = bounds.size.width;
    shaped = text_system_->shape(text, runs, shape_style, std::nullopt, ellipsis);
  } else {
    shaped = text_system_->shape(text, runs, shape_style, bounds.size.width);
  }
  painted_color = ts.color;
  const Edges& bw = s.border_widths;
  Point origin{bounds.left() + bw.left, bounds.top() + bw.top};
  shaped->paint(window.display_list(), origin, bounds.size.width, shape_style.text_align, shape_style.line_clamp,
                ts.color);
}

}  // namespace vantrell::ui
