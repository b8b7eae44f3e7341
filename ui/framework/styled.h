#pragma once

#include <functional>
#include <string>
#include <utility>

#include "ui/framework/element.h"
#include "ui/framework/style.h"

namespace vantrell::ui {

// The style setters shared by every element builder. Builders are handles on
// their element node: copying one shares the node, and each setter returns
// the builder for chaining.
template <class Self>
class Styled {
 public:
  Self& id(std::string value) { return set([&](Element& e) { e.id = std::move(value); }); }

  // Display and flex.
  Self& flex() { return set_style([](Style& s) { s.display = Display::Flex; }); }
  Self& flex_row() { return set_style([](Style& s) { s.display = Display::Flex, s.flex_direction = FlexDirection::Row; }); }
  Self& flex_col() {
    return set_style([](Style& s) { s.display = Display::Flex, s.flex_direction = FlexDirection::Column; });
  }
  Self& items_start() { return set_style([](Style& s) { s.align_items = AlignItems::Start; }); }
  Self& items_center() { return set_style([](Style& s) { s.align_items = AlignItems::Center; }); }
  Self& items_end() { return set_style([](Style& s) { s.align_items = AlignItems::End; }); }
  Self& items_stretch() { return set_style([](Style& s) { s.align_items = AlignItems::Stretch; }); }
  Self& self_start() { return set_style([](Style& s) { s.align_self = AlignItems::Start; }); }
  Self& self_center() { return set_style([](Style& s) { s.align_self = AlignItems::Center; }); }
  Self& self_end() { return set_style([](Style& s) { s.align_self = AlignItems::End; }); }
  Self& justify_start() { return set_style([](Style& s) { s.justify_content = JustifyContent::Start; }); }
  Self& justify_center() { return set_style([](Style& s) { s.justify_content = JustifyContent::Center; }); }
  Self& justify_end() { return set_style([](Style& s) { s.justify_content = JustifyContent::End; }); }
  Self& justify_between() { return set_style([](Style& s) { s.justify_content = JustifyContent::SpaceBetween; }); }
  Self& justify_around() { return set_style([](Style& s) { s.justify_content = JustifyContent::SpaceAround; }); }
  Self& justify_evenly() { return set_style([](Style& s) { s.justify_content = JustifyContent::SpaceEvenly; }); }
  // Both directions.
  Self& gap(Length l) { return set_style([&](Style& s) { s.column_gap = s.row_gap = l; }); }
  Self& gap(float v) { return gap(px(v)); }
  Self& gap_x(Length l) { return set_style([&](Style& s) { s.column_gap = l; }); }
  Self& gap_y(Length l) { return set_style([&](Style& s) { s.row_gap = l; }); }
  Self& flex_grow(float v = 1) { return set_style([&](Style& s) { s.flex_grow = v; }); }
  Self& flex_shrink(float v = 1) { return set_style([&](Style& s) { s.flex_shrink = v; }); }
  Self& flex_shrink_0() { return flex_shrink(0); }
  Self& flex_basis(Length l) { return set_style([&](Style& s) { s.flex_basis = l; }); }
  // Grow 1, shrink 1, basis 0 %.
  Self& flex_1() {
    return set_style([](Style& s) { s.flex_grow = 1, s.flex_shrink = 1, s.flex_basis = percent(0); });
  }
  // Neither grows nor shrinks.
  Self& flex_none() { return set_style([](Style& s) { s.flex_grow = 0, s.flex_shrink = 0; }); }

  // Sizes.
  Self& w(Length l) { return set_style([&](Style& s) { s.width = l; }); }
  Self& h(Length l) { return set_style([&](Style& s) { s.height = l; }); }
  Self& w(float v) { return w(px(v)); }
  Self& h(float v) { return h(px(v)); }
  Self& size(Length l) { return set_style([&](Style& s) { s.width = s.height = l; }); }
  Self& size(float v) { return size(px(v)); }
  Self& w_full() { return w(percent(100)); }
  Self& h_full() { return h(percent(100)); }
  Self& size_full() { return size(percent(100)); }
  Self& min_w(Length l) { return set_style([&](Style& s) { s.min_width = l; }); }
  Self& min_h(Length l) { return set_style([&](Style& s) { s.min_height = l; }); }
  Self& max_w(Length l) { return set_style([&](Style& s) { s.max_width = l; }); }
  Self& max_h(Length l) { return set_style([&](Style& s) { s.max_height = l; }); }
  Self& min_w(float v) { return min_w(px(v)); }
  Self& min_h(float v) { return min_h(px(v)); }
  Self& max_w(float v) { return max_w(px(v)); }
  Self& max_h(float v) { return max_h(px(v)); }

  // Padding and margin.
  Self& padding(Length l) { return set_style([&](Style& s) { s.padding = {l, l, l, l}; }); }
  Self& padding(float v) { return padding(px(v)); }
  Self& padding_x(Length l) { return set_style([&](Style& s) { s.padding.left = s.padding.right = l; }); }
  Self& padding_y(Length l) { return set_style([&](Style& s) { s.padding.top = s.padding.bottom = l; }); }
  Self& padding_x(float v) { return padding_x(px(v)); }
  Self& padding_y(float v) { return padding_y(px(v)); }
  Self& padding_top(Length l) { return set_style([&](Style& s) { s.padding.top = l; }); }
  Self& padding_right(Length l) { return set_style([&](Style& s) { s.padding.right = l; }); }
  Self& padding_bottom(Length l) { return set_style([&](Style& s) { s.padding.bottom = l; }); }
  Self& padding_left(Length l) { return set_style([&](Style& s) { s.padding.left = l; }); }
  Self& margin(Length l) { return set_style([&](Style& s) { s.margin = {l, l, l, l}; }); }
  Self& margin_x(Length l) { return set_style([&](Style& s) { s.margin.left = s.margin.right = l; }); }
  Self& margin_y(Length l) { return set_style([&](Style& s) { s.margin.top = s.margin.bottom = l; }); }
  Self& margin_top(Length l) { return set_style([&](Style& s) { s.margin.top = l; }); }
  Self& margin_right(Length l) { return set_style([&](Style& s) { s.margin.right = l; }); }
  Self& margin_bottom(Length l) { return set_style([&](Style& s) { s.margin.bottom = l; }); }
  Self& margin_left(Length l) { return set_style([&](Style& s) { s.margin.left = l; }); }

  // Position.
  Self& relative() { return set_style([](Style& s) { s.position = Position::Relative; }); }
  Self& absolute() { return set_style([](Style& s) { s.position = Position::Absolute; }); }
  Self& top(Length l) { return set_style([&](Style& s) { s.inset.top = l; }); }
  Self& right(Length l) { return set_style([&](Style& s) { s.inset.right = l; }); }
  Self& bottom(Length l) { return set_style([&](Style& s) { s.inset.bottom = l; }); }
  Self& left(Length l) { return set_style([&](Style& s) { s.inset.left = l; }); }
  Self& top(float v) { return top(px(v)); }
  Self& right(float v) { return right(px(v)); }
  Self& bottom(float v) { return bottom(px(v)); }
  Self& left(float v) { return left(px(v)); }
  Self& inset(Length l) { return set_style([&](Style& s) { s.inset = {l, l, l, l}; }); }
  Self& inset(float v) { return inset(px(v)); }

  // Overflow.
  Self& overflow_hidden() {
    return set_style([](Style& s) { s.overflow_x = s.overflow_y = Overflow::Hidden; });
  }
  Self& overflow_x_hidden() { return set_style([](Style& s) { s.overflow_x = Overflow::Hidden; }); }
  Self& overflow_y_hidden() { return set_style([](Style& s) { s.overflow_y = Overflow::Hidden; }); }
  Self& overflow_x_scroll() { return set_style([](Style& s) { s.overflow_x = Overflow::Scroll; }); }
  Self& overflow_y_scroll() { return set_style([](Style& s) { s.overflow_y = Overflow::Scroll; }); }

  // Box painting.
  Self& bg(Hsla c) { return set_style([&](Style& s) { s.background = c; }); }
  Self& border(float w) { return set_style([&](Style& s) { s.border_widths = {w, w, w, w}; }); }
  Self& border_top(float w) { return set_style([&](Style& s) { s.border_widths.top = w; }); }
  Self& border_right(float w) { return set_style([&](Style& s) { s.border_widths.right = w; }); }
  Self& border_bottom(float w) { return set_style([&](Style& s) { s.border_widths.bottom = w; }); }
  Self& border_left(float w) { return set_style([&](Style& s) { s.border_widths.left = w; }); }
  Self& border_color(Hsla c) { return set_style([&](Style& s) { s.border_color = c; }); }
  Self& rounded(float r) { return set_style([&](Style& s) { s.corner_radii = {r, r, r, r}; }); }
  Self& corner_radii(Corners c) { return set_style([&](Style& s) { s.corner_radii = c; }); }
  Self& shadow(std::vector<BoxShadow> shadows) {
    return set_style([&](Style& s) { s.box_shadows = std::move(shadows); });
  }
  Self& opacity(float v) { return set_style([&](Style& s) { s.opacity = v; }); }
  Self& cursor(CursorStyle c) { return set_style([&](Style& s) { s.cursor = c; }); }
  Self& cursor_pointer() { return cursor(CursorStyle::PointingHand); }

  // Inherited text.
  Self& font_family(std::string family) { return set_style([&](Style& s) { s.text.font_family = std::move(family); }); }
  Self& text_size(Length l) { return set_style([&](Style& s) { s.text.font_size = l; }); }
  Self& text_size(float v) { return text_size(px(v)); }
  Self& font_weight(FontWeight w) { return set_style([&](Style& s) { s.text.font_weight = w; }); }
  Self& italic() { return set_style([](Style& s) { s.text.italic = true; }); }
  Self& underline() { return set_style([](Style& s) { s.text.underline = true; }); }
  // A multiple of the font size.
  Self& line_height(float factor) {
    return set_style([&](Style& s) { s.text.line_height = relative_line_height(factor); });
  }
  Self& line_height(Length l) { return set_style([&](Style& s) { s.text.line_height = absolute_line_height(l); }); }
  Self& text_color(Hsla c) { return set_style([&](Style& s) { s.text.color = c; }); }
  Self& whitespace_nowrap() { return set_style([](Style& s) { s.text.white_space = WhiteSpace::NoWrap; }); }
  // With no-wrap: a text too wide ends in "…".
  Self& text_ellipsis() { return set_style([](Style& s) { s.text.ellipsis = true; }); }
  // Shows at most `lines` lines.
  Self& line_clamp(int lines) { return set_style([&](Style& s) { s.text.line_clamp = lines; }); }
  Self& text_center() { return set_style([](Style& s) { s.text.text_align = TextAlign::Center; }); }
  Self& text_right() { return set_style([](Style& s) { s.text.text_align = TextAlign::Right; }); }

  // Direct access for what has no setter.
  Self& style(std::function<void(Style&)> f) { return set_style(f); }

  // Paint-only changes while the pointer is over the element.
  Self& hover(std::function<void(Style&)> f) { return set([&](Element& e) { e.hover_style = std::move(f); }); }
  // Names this element as a hover group.
  Self& group(std::string name) { return set([&](Element& e) { e.group = std::move(name); }); }
  // Paint-only changes while the pointer is over the named group.
  Self& group_hover(std::string name, std::function<void(Style&)> f) {
    return set([&](Element& e) {
      e.group_hover_name = std::move(name);
      e.group_hover_style = std::move(f);
    });
  }

 private:
  template <class F>
  Self& set(F&& f) {
    Self& self = static_cast<Self&>(*this);
    f(*self.element_node());
    return self;
  }
  template <class F>
  Self& set_style(F&& f) {
    Self& self = static_cast<Self&>(*this);
    f(self.element_node()->style);
    return self;
  }
};

}  // namespace vantrell::ui
