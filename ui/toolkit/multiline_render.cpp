// The multi-line input's element: the box with its actions and listeners,
// and the text area that lays out and paints the lines.
#include <algorithm>
#include <cmath>

#include "ui/toolkit/input.h"
#include "ui/toolkit/multiline.h"

namespace vantrell::ui {

namespace {

struct AreaPaint {
  bool focused = false;
};

void paint_area(MultilineInput& in, Bounds b, Window& w, const Entity<MultilineInput>& self) {
  const bool focused = w.focused() == in.focus_handle.id();
  if (focused) w.handle_input(in.focus_handle, entity_input_handler(self, b));
  w.push_content_mask(b);
  const float lh = in.line_height();
  in.layout_at(b.size.width, w);
  // Shape what is shown (long texts shape lazily).
  for (std::size_t i = 0; in.layout && i < in.layout->lines.size(); ++i) {
    LaidOutLine& probe = in.layout->lines[i];
    const float top = b.origin.y + probe.top - in.scroll_top;
    const float bottom = top + static_cast<float>(probe.rows) * lh;
    if (top > b.origin.y + b.size.height) break;
    if (bottom < b.origin.y) continue;
    if (!probe.shaped) in.shaped_line(i, w);
    const LaidOutLine& line = in.layout->lines[i];
    const float t = b.origin.y + line.top - in.scroll_top;
    const float bt = t + static_cast<float>(line.rows) * lh;
    if (bt < b.origin.y || t > b.origin.y + b.size.height || !line.shaped) continue;
    const ByteRange sel = in.selected_range;
    if (focused && !sel.empty() && !in.layout->placeholder && line.range.end >= sel.start &&
        line.range.start < sel.end) {
      const std::size_t length = line.range.end - line.range.start;
      const std::size_t s0 = sel.start > line.range.start ? sel.start - line.range.start : 0;
      const std::size_t s1 = std::min(sel.end - line.range.start, length);
      const Point ps = line.shaped->position_for_index(s0);
      const Point pe = line.shaped->position_for_index(s1);
      const int first_row = static_cast<int>(std::floor(ps.y / lh));
      const int last_row = static_cast<int>(std::floor(pe.y / lh));
      for (int r = first_row; r <= last_row; ++r) {
        const float x0 = r == first_row ? ps.x : 0;
        const float x1 = r == last_row ? std::max(x0 + 2, pe.x) : b.size.width;
        w.paint_quad(QuadCmd{Bounds{{b.origin.x + x0, t + static_cast<float>(r) * lh}, {x1 - x0, lh}},
                             in.palette.selection, {}, {}, {}});
      }
    }
    line.shaped->paint(w.display_list(), {b.origin.x, t}, b.size.width, TextAlign::Left, 0,
                       in.layout->placeholder ? in.palette.placeholder : in.palette.text);
  }
  if (focused && in.selected_range.empty() && in.layout) {
    const Point at = in.position_of(in.caret(), w);
    w.paint_quad(QuadCmd{Bounds{{b.origin.x + at.x, b.origin.y + at.y - in.scroll_top}, {1, lh}}, in.palette.caret,
                         {}, {}, {}});
  }
  w.pop_content_mask();
  in.last_bounds = b;
  in.scroll_to_caret = false;
}

}  // namespace

AnyElement MultilineInput::render(Window& window, Context<MultilineInput>& cx) {
  Entity<MultilineInput> self = cx.entity();
  if (auto_height && measured_width) {
    layout_at(*measured_width, window);
    apply_auto_height();
  }
  using In = MultilineInput;
  using Cx = Context<MultilineInput>;
  auto act = [&](auto f) { return cx.listener([f](In& in, const auto&, Window& w, Cx& c) { f(in, w, c); }); };
  // Everything but Copy waits while a composition is under way.
  auto nav = [&](auto f) {
    return act([f](In& in, Window& w, Cx& c) {
      if (in.composing()) return;
      f(in, w);
      c.notify();
    });
  };
  auto edit = [&](auto f) {
    return act([f](In& in, Window& w, Cx& c) {
      if (in.composing() || in.read_only) return;
      f(in, w, c);
    });
  };
  auto prev = [](In& in) { return previous_boundary_near(in.text, in.caret()); };
  auto next = [](In& in) { return next_boundary_near(in.text, in.caret()); };
  auto copy = [](In& in, Window& w) {
    if (in.selected_range.empty()) return;
    const ByteRange r = in.selected_range;
    (void)w.app().write_text_to_clipboard(std::string_view(in.text).substr(r.start, r.end - r.start));
  };
  auto erase = [](bool forward) {
    return [forward](In& in, Window&, Cx& c) {
      if (in.selected_range.empty()) {
        in.select_to(forward ? next_boundary_near(in.text, in.caret()) : previous_boundary_near(in.text, in.caret()));
      }
      in.replace(std::nullopt, "", c);
    };
  };

  Canvas area = canvas<AreaPaint>(
      [self](Bounds b, Window& w, App& app) {
        self.update(app, [&](In& in, Cx& c) {
          const TextStyle& style = w.text_style();
          const MultilineFont now{style.font_family, style.font_weight, style.italic};
          if (in.font && *in.font != now) in.layout.reset();
          in.font = now;
          if (in.auto_height) in.measured_width = b.size.width;
          in.layout_at(b.size.width, w);
          if (in.auto_height) {
            const float before = in.height;
            in.apply_auto_height();
            if (in.height != before) c.notify();
          }
          in.scroll_caret_into_view(b.size.height, w);
        });
        return AreaPaint{};
      },
      [self](Bounds b, AreaPaint&, Window& w, App& app) {
        self.update(app, [&](In& in, Cx&) { paint_area(in, b, w, self); });
      });
  area.size_full();

  const float pad_y = auto_height ? 2.0f : 6.0f;
  return div()
      .flex_col()
      .w_full()
      .h(height)
      .padding_x(padding_x)
      .padding_y(pad_y)
      .bg(palette.background)
      .text_color(palette.text)
      .text_size(font_size)
      .line_height(px(line_height()))
      .overflow_hidden()
      .cursor(CursorStyle::IBeam)
      .key_context(kMultilineInputContext)
      .track_focus(focus_handle)
      .on_action<clip_multiline::Left>(nav([prev](In& in, Window&) {
        in.move_to(in.selected_range.empty() ? prev(in) : in.selected_range.start);
      }))
      .on_action<clip_multiline::Right>(nav([next](In& in, Window&) {
        in.move_to(in.selected_range.empty() ? next(in) : in.selected_range.end);
      }))
      .on_action<clip_multiline::SelectLeft>(nav([prev](In& in, Window&) { in.select_to(prev(in)); }))
      .on_action<clip_multiline::SelectRight>(nav([next](In& in, Window&) { in.select_to(next(in)); }))
      .on_action<clip_multiline::Up>(nav([](In& in, Window& w) { in.vertical_move(-1, false, w); }))
      .on_action<clip_multiline::Down>(nav([](In& in, Window& w) { in.vertical_move(1, false, w); }))
      .on_action<clip_multiline::SelectUp>(nav([](In& in, Window& w) { in.vertical_move(-1, true, w); }))
      .on_action<clip_multiline::SelectDown>(nav([](In& in, Window& w) { in.vertical_move(1, true, w); }))
      .on_action<clip_multiline::Home>(nav([](In& in, Window&) { in.move_to(in.logical_line_start(in.caret())); }))
      .on_action<clip_multiline::End>(nav([](In& in, Window&) { in.move_to(in.logical_line_end(in.caret())); }))
      .on_action<clip_multiline::SelectHome>(
          nav([](In& in, Window&) { in.select_to(in.logical_line_start(in.caret())); }))
      .on_action<clip_multiline::SelectEnd>(nav([](In& in, Window&) { in.select_to(in.logical_line_end(in.caret())); }))
      .on_action<clip_multiline::DocumentHome>(nav([](In& in, Window&) { in.move_to(0); }))
      .on_action<clip_multiline::DocumentEnd>(nav([](In& in, Window&) { in.move_to(in.text.size()); }))
      .on_action<clip_multiline::SelectAll>(nav([](In& in, Window&) {
        in.selected_range = {0, in.text.size()};
        in.selection_reversed = false;
        in.scroll_to_caret = true;
      }))
      .on_action<clip_multiline::Copy>(act([copy](In& in, Window& w, Cx&) { copy(in, w); }))
      .on_action<clip_multiline::Cut>(edit([copy](In& in, Window& w, Cx& c) {
        if (in.selected_range.empty()) return;
        copy(in, w);
        in.replace(std::nullopt, "", c);
      }))
      .on_action<clip_multiline::Backspace>(edit(erase(false)))
      .on_action<clip_multiline::Delete>(edit(erase(true)))
      .on_action<clip_multiline::Paste>(edit([](In& in, Window& w, Cx& c) {
        if (in.owner_handles_paste) {
          c.emit(MultilineInputEvent{MultilineInputEvent::Kind::PasteRequested, {}, in.selected_range, in.revision});
          return;
        }
        if (auto pasted = w.app().read_text_from_clipboard()) in.replace(std::nullopt, *pasted, c);
      }))
      .on_key_down(cx.listener([](In& in, const KeyDownEvent& e, Window& w, Cx& c) { in.handle_key_down(e, w, c); }))
      .on_mouse_down(MouseButton::Left,
                     cx.listener([](In& in, const MouseDownEvent& e, Window& w, Cx& c) { in.handle_mouse_down(e, w, c); }))
      .on_mouse_move(cx.listener([](In& in, const MouseMoveEvent& e, Window& w, Cx& c) {
        if (!in.selecting || e.pressed_button != MouseButton::Left) return;
        in.select_to(in.hit_test(e.position, w));
        c.notify();
      }))
      .on_mouse_up(MouseButton::Left, cx.listener([](In& in, const MouseUpEvent&, Window&, Cx&) { in.selecting = false; }))
      .on_mouse_up_out(MouseButton::Left,
                       cx.listener([](In& in, const MouseUpEvent&, Window&, Cx&) { in.selecting = false; }))
      .on_scroll_wheel(cx.listener([](In& in, const ScrollWheelEvent& e, Window& w, Cx& c) { in.handle_wheel(e, w, c); }))
      .child(area);
}

}  // namespace vantrell::ui
