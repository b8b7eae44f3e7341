#include "ui/history/view_render.h"

#include "ui/history/history_page.h"
#include "ui/history/history_row_click.h"
#include "ui/history/history_row_drag.h"
#include "ui/history/history_reload.h"
#include "ui/history/view_support.h"
#include "ui/toolkit/text_tooltip.h"
#include "ui/toolkit/theme_color.h"

namespace vantrell::ui {

namespace {

constexpr Nanos kBackToTopGlide = std::chrono::milliseconds(120);
constexpr CubicBezier kBackToTopCurve{0.25f, 0.1f, 0.25f, 1.0f};

Hsla blend(Hsla a, Hsla b, float p) {
  const float s = std::clamp(p, 0.0f, 1.0f);
  if (a.a <= kScrollEpsilon && b.a > kScrollEpsilon) a = b.with_alpha(a.a);
  if (b.a <= kScrollEpsilon && a.a > kScrollEpsilon) b = a.with_alpha(b.a);
  float d = b.h - a.h;
  if (d > 0.5f) d -= 1;
  if (d < -0.5f) d += 1;
  float h = std::fmod(a.h + d * s, 1.0f);
  if (h < 0) h += 1;
  return {h, a.s + (b.s - a.s) * s, a.l + (b.l - a.l) * s, a.a + (b.a - a.a) * s};
}

// The scroll closure the scrollbar calls after it moved the list: the
// back-to-top flag and load-more by the rows the viewport now shows.
void on_history_scrolled(ClipboardPreview& view, std::uint64_t owner, Context<ClipboardPreview>& cx) {
  if (view.favorites_tab_active || owner != view.owner_number) return;
  view.last_interaction_at = cx.app().clock().steady_now();
  view.returned_to_top = false;
  update_return_top_flag(view, cx);
  const std::size_t n = view.list_state.item_count();
  const std::size_t t = view.list_state.logical_scroll_top().item_ix;
  std::size_t last = std::min(n, t + 1);
  const Bounds v = view.list_state.viewport_bounds();
  if (t < n && v.size.height > 0) {
    for (std::size_t i = t; i < std::min(t + 512, n); ++i) {
      auto b = view.list_state.bounds_for_item(i);
      if (!b || b->origin.y >= v.origin.y + v.size.height) break;
      if (b->origin.y + b->size.height > v.origin.y) last = i + 1;
    }
  }
  const std::size_t reach = last > SIZE_MAX - kLoadMoreLead ? SIZE_MAX : last + kLoadMoreLead;
  if (reach >= view.rows().size()) load_more_history_rows(view, cx);
  cx.notify();
}

AnyElement back_to_top(ClipboardPreview& view, Window& window, Context<ClipboardPreview>& cx, const HistoryFrame& frame) {
  const ThemeTokens& t = *frame.theme;
  const SteadyTime now = cx.app().clock().steady_now();
  const float p = animated_value_for_key(view.back_to_top_motion, 0, view.back_to_top_hovered ? 1.0f : 0.0f,
                                         animations_disabled() ? Nanos::zero() : kBackToTopGlide, now);
  if (auto it = view.back_to_top_motion.find(0); it != view.back_to_top_motion.end()) it->second.curve = kBackToTopCurve;
  if (any_gliding(view.back_to_top_motion, now)) window.request_animation_frame();
  const Hsla background = blend(parse_theme_color(t.surface), parse_theme_color(t.secondary), p);
  const Hsla text_color = parse_theme_color(t.text);
  Div button = div();
  button.id("history-scroll-top")
      .w(32)
      .h(32)
      .flex_none()
      .flex()
      .items_center()
      .justify_center()
      .rounded(9999)
      .border(1)
      .border_color(parse_theme_color(t.border))
      .bg(background)
      .shadow({BoxShadow{black().with_alpha(0.1f), {0, 4}, 6, -1}, BoxShadow{black().with_alpha(0.1f), {0, 2}, 4, -2}})
      .text_color(text_color)
      .cursor_pointer()
      .child(icon_element(view, "arrow-up", 16, text_color))
      .tooltip(text_tooltip_builder(std::string(tr(frame.language, "回到顶部", "Back to top")), t))
      .on_hover([self = cx.weak_entity()](bool hovered, Window&, App& app) {
        self.update(app, [&](ClipboardPreview& v, Context<ClipboardPreview>& vcx) {
          v.back_to_top_hovered = hovered;
          vcx.notify();
        });
      });
  button.on_mouse_down(MouseButton::Left, [](const MouseDownEvent&, Window& w, App&) { w.stop_propagation(); });
  button.on_click(cx.listener([](ClipboardPreview& v, const ClickEvent&, Window& w, Context<ClipboardPreview>& vcx) {
    v.last_interaction_at = vcx.app().clock().steady_now();
    v.returned_to_top = false;
    scroll_history_to_top(v, vcx);
    w.stop_propagation();
  }));
  return div().absolute().left(0).right(0).bottom(10).flex().flex_row().justify_center().child(std::move(button));
}

}  // namespace

AnyElement render_history_body(ClipboardPreview& view, Window& window, Context<ClipboardPreview>& cx,
                               const HistoryFrame& frame) {
  const ThemeTokens& t = *frame.theme;
  const LayoutTokens& l = frame.tokens->layout;

  Div container = div();
  container.flex()
      .flex_col()
      .flex_1()
      .min_h(0)
      .relative()
      .bg(parse_theme_color(t.background))
      .padding_top(px(l.list_padding_top))
      .padding_bottom(px(l.list_padding_bottom));
  if (view.rows().empty()) {
    container.child(div().padding(16).text_color(parse_theme_color(t.text_muted))
                        .child(text(std::string(tr(frame.language, "暂无剪贴板记录", "No clipboard history")))));
  }
  container.on_mouse_down(MouseButton::Left, cx.listener([](ClipboardPreview& v, const MouseDownEvent&, Window& w,
                                                           Context<ClipboardPreview>& vcx) {
    focus_history_list(v, w, vcx);
    w.stop_propagation();
  }));
  container.on_mouse_down(MouseButton::Right, cx.listener([](ClipboardPreview& v, const MouseDownEvent&, Window&,
                                                            Context<ClipboardPreview>& vcx) { open_list_menu(v, vcx); }));
  container.on_drag_move<HistoryItemDrag>(
      [self = cx.weak_entity()](const DragMoveEvent<HistoryItemDrag>& e, Window& w, App& app) {
        self.update(app, [&](ClipboardPreview& v, Context<ClipboardPreview>& vcx) { on_history_drag_move(v, e, w, vcx); });
      });
  auto self = cx.weak_entity();
  container.child(list(view.list_state,
                       [self](std::size_t index, Window& w, App& app) -> AnyElement {
                         auto rendered = self.update(app, [&](ClipboardPreview& v, Context<ClipboardPreview>& vcx) {
                           return render_history_row(v, index, w.viewport_size().width, w.scale_factor(), vcx);
                         });
                         if (!rendered) return div();
                         return std::move(*rendered);
                       })
                      .w_full()
                      .flex_1()
                      .min_h(0));
  if (view.return_top_visible) container.child(back_to_top(view, window, cx, frame));
  const std::uint64_t owner = view.owner_number;
  container.child(paint_list_scrollbar(view.scrollbar_state, "history-scrollbar", view.list_state, owner,
                                       ScrollbarStyle{parse_theme_color(t.text), frame.tokens->scrollbar, view.snapshot},
                                       [self, owner](Window&, App& app) {
                                         self.update(app, [&](ClipboardPreview& v, Context<ClipboardPreview>& vcx) {
                                           on_history_scrolled(v, owner, vcx);
                                         });
                                       }));

  Div body = div();
  body.flex()
      .flex_col()
      .flex_1()
      .min_h(0)
      .padding_x(l.content_padding_x)
      .padding_y(l.content_padding_y)
      .child(std::move(container));
  if (view.status_text) {
    body.child(div().text_color(parse_theme_color(t.error)).child(text(*view.status_text)).id("history-error"));
  }
  return body;
}

}  // namespace vantrell::ui
