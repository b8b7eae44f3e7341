#include "ui/history/view_render.h"

#include "ui/filters/category_tabs.h"
#include "ui/history/history_row_click.h"
#include "ui/history/view_support.h"
#include "ui/native/caption_regions.h"
#include "ui/toolkit/text_tooltip.h"
#include "ui/toolkit/theme_color.h"

namespace vantrell::ui {

namespace {

struct ViewTabRow {
  std::string_view id;
  std::string_view route;
  std::string_view icon;
  std::string_view chinese;
  std::string_view english;
};

constexpr ViewTabRow kViewTabs[] = {
    {"clipboard", "/clipboard", "clipboard", "剪贴板", "Clipboard"},
    {"favorites", "/favorites", "star", "收藏", "Favorites"},
};

struct NoState {};

// Records the parent's bounds as the window's caption area (first child of
// the title bar, so the holes of later children come after it).
AnyElement caption_area_canvas() {
  return canvas<NoState>([](Bounds bounds, Window& window, App&) {
                           publish_caption_region(window, bounds);
                           return NoState{};
                         },
                         [](Bounds, NoState&, Window&, App&) {})
      .absolute()
      .inset(0)
      .size_full();
}

// Marks the parent's bounds as client area inside the caption.
AnyElement caption_hole_canvas() {
  return canvas<NoState>([](Bounds bounds, Window& window, App&) {
                           add_caption_hole(window, bounds);
                           return NoState{};
                         },
                         [](Bounds, NoState&, Window&, App&) {})
      .absolute()
      .inset(0)
      .size_full();
}

void stop_left_press(Div& element) {
  element.on_mouse_down(MouseButton::Left, [](const MouseDownEvent&, Window& window, App&) { window.stop_propagation(); });
}

AnyElement render_view_tab(ClipboardPreview& view, const HistoryFrame& frame, const ViewTabRow& tab,
                           Context<ClipboardPreview>& cx) {
  const ThemeTokens& t = *frame.theme;
  const LayoutTokens& l = frame.tokens->layout;
  const bool selected = (tab.id == "favorites") == view.favorites_tab_active;
  const Hsla color = parse_theme_color(selected ? t.text : t.text_secondary);
  const Hsla hover = parse_theme_color(t.hover);
  Div element = div();
  element.id(std::string(tab.id))
      .relative()
      .w(frame.tokens->titlebar_search.button_size)
      .h(frame.tokens->titlebar_search.button_size)
      .flex_none()
      .flex()
      .items_center()
      .justify_center()
      .rounded(l.chip_radius)
      .cursor_pointer()
      .text_size(frame.tokens->typography.category_font_size)
      .line_height(1.2f)
      .text_color(color)
      .child(caption_hole_canvas())
      .child(icon_element(view, tab.icon, l.icon_size, color))
      .tooltip(text_tooltip_builder(std::string(tr(frame.language, tab.chinese, tab.english)), t));
  if (selected) {
    element.bg(parse_theme_color(t.neutral_active));
  } else {
    element.hover([hover](Style& s) { s.background = hover; });
  }
  stop_left_press(element);
  // Switching pages belongs to the favourites view; until it exists the
  // clipboard tab is the only page.
  element.on_click(cx.listener([](ClipboardPreview&, const ClickEvent&, Window&, Context<ClipboardPreview>&) {}));
  return element;
}

AnyElement render_search_field(ClipboardPreview& view, const HistoryFrame& frame, Context<ClipboardPreview>& cx) {
  const ThemeTokens& t = *frame.theme;
  const LayoutTokens& l = frame.tokens->layout;
  const bool filter_active = view.sort_type != 0 || view.usage_filter != 0 || view.create_time_filter != 0 ||
                             view.filter_panel_open;
  const Hsla hover = parse_theme_color(t.hover);
  Div filter = div();
  filter.id("search-filter")
      .relative()
      .w(l.inline_icon_button_size)
      .h(l.inline_icon_button_size)
      .flex_none()
      .flex()
      .items_center()
      .justify_center()
      .rounded(l.chip_radius)
      .cursor_pointer()
      .hover([hover](Style& s) { s.background = hover; })
      .child(icon_element(view, "filter", l.action_icon_size, parse_theme_color(filter_active ? t.text : t.text_muted)))
      .tooltip(text_tooltip_builder(std::string(tr(frame.language, "筛选", "Filter")), t));
  if (filter_active) {
    filter.child(div().absolute().top(4).right(4).w(5).h(5).rounded(9999).bg(parse_theme_color(t.text)));
  }
  stop_left_press(filter);
  // The filter panel's contents come with the filter panel; the toggle
  // keeps the state the button shows.
  filter.on_click(cx.listener([](ClipboardPreview& v, const ClickEvent&, Window& w, Context<ClipboardPreview>& vcx) {
    run_toolbar_command(v, "filter", w, vcx);
  }));

  Div wrapper = div();
  wrapper.flex_1().min_w(0).child(ui::view(view.search_input));
  wrapper.capture_mouse_down(MouseButton::Left, cx.listener([](ClipboardPreview& v, const MouseDownEvent&, Window& w,
                                                               Context<ClipboardPreview>& vcx) {
    if (v.process_filter_editor_open) return;
    w.focus_at_end_of_event(v.search_input.read(vcx.app()).focus_handle);
  }));

  Div field = div();
  field.relative()
      .flex()
      .flex_row()
      .items_center()
      .w(frame.budget.search_width)
      .h(l.search_height)
      .flex_none()
      .rounded(l.search_radius)
      .bg(parse_theme_color(t.secondary))
      .border(1)
      .border_color(frame.search_focused ? parse_theme_color(t.border_secondary) : transparent_black())
      .padding_left(px(2))
      .padding_right(px(8))
      .gap(6)
      .child(caption_hole_canvas())
      .child(std::move(filter))
      .child(std::move(wrapper));
  field.on_mouse_down_out(cx.listener([](ClipboardPreview& v, const MouseDownEvent& e, Window& w,
                                         Context<ClipboardPreview>& vcx) {
    if (e.button != MouseButton::Left || v.process_filter_editor_open) return;
    const SearchInput& input = v.search_input.read(vcx.app());
    if (!input.focus_handle.is_focused(w) || input.composing()) return;
    v.focus_handle.focus(w);
    vcx.notify();
  }));
  return field;
}

}  // namespace

AnyElement icon_element(const ClipboardPreview& view, std::string_view name, float size, Hsla color) {
  const auto& icons = view.active_appearance.icons;
  auto it = icons.find(std::string(name));
  if (it == icons.end()) return div().w(size).h(size).flex_none();
  return svg(it->second).w(size).h(size).flex_none().text_color(color);
}

Div build_tool_button(const ClipboardPreview& view, std::string_view suffix, std::string_view icon, Hsla icon_color,
                      bool caption, std::string_view hover_color) {
  const DesignTokens& tokens = view.active_appearance;
  const float side = caption ? tokens.titlebar_search.button_size : tokens.layout.icon_button_size;
  const Hsla hover = parse_theme_color(hover_color);
  Div button = div();
  button.id("tool-" + std::string(suffix))
      .relative()
      .w(side)
      .h(side)
      .flex_none()
      .flex()
      .items_center()
      .justify_center()
      .rounded(tokens.layout.chip_radius)
      .cursor_pointer()
      .hover([hover](Style& s) { s.background = hover; });
  if (caption) button.child(caption_hole_canvas());
  button.child(icon_element(view, icon, tokens.layout.chrome_icon_size, icon_color));
  return button;
}

AnyElement render_title_bar(ClipboardPreview& view, Window&, Context<ClipboardPreview>& cx, const HistoryFrame& frame) {
  const ThemeTokens& t = *frame.theme;
  const LayoutTokens& l = frame.tokens->layout;

  Div tabs = div();
  tabs.flex().flex_row().items_center().gap(l.chip_gap).flex_none().min_w(0).overflow_hidden();
  for (const ViewTabRow& tab : kViewTabs) tabs.child(render_view_tab(view, frame, tab, cx));

  const Hsla muted = parse_theme_color(t.text_muted);
  Div pin = build_tool_button(view, "pin", "pin", frame.pinned ? parse_theme_color(t.text) : muted, true, t.hover);
  if (frame.pinned) pin.bg(parse_theme_color(t.neutral_active));
  stop_left_press(pin);
  pin.on_click(cx.listener([](ClipboardPreview& v, const ClickEvent&, Window& w, Context<ClipboardPreview>& vcx) {
    run_toolbar_command(v, "pin", w, vcx);
  }));
  Div collapse = build_tool_button(view, "collapse", "collapse", muted, true, t.hover);
  stop_left_press(collapse);
  collapse.on_click(cx.listener([](ClipboardPreview& v, const ClickEvent&, Window& w, Context<ClipboardPreview>& vcx) {
    run_toolbar_command(v, "collapse", w, vcx);
  }));
  Div close = build_tool_button(view, "close", "close", muted, true, t.hover);
  stop_left_press(close);
  close.on_click(cx.listener([](ClipboardPreview& v, const ClickEvent&, Window& w, Context<ClipboardPreview>& vcx) {
    close_history_window(v, w, vcx);
  }));
  Div chrome = div();
  chrome.flex().flex_row().flex_none().items_center().gap(l.chrome_button_gap).child(std::move(pin))
      .child(std::move(collapse)).child(std::move(close));

  Div bar = div();
  bar.flex()
      .flex_row()
      .relative()
      .items_center()
      .justify_between()
      .h(l.title_bar_height)
      .padding_x(l.title_bar_padding_x)
      .gap(l.title_bar_gap)
      .flex_none()
      .bg(parse_theme_color(t.surface))
      .border_bottom(1)
      .border_color(parse_theme_color(t.border))
      .child(caption_area_canvas())
      .child(std::move(tabs))
      .child(render_search_field(view, frame, cx))
      .child(div().flex_1().min_w(frame.budget.spacer_width))
      .child(std::move(chrome));
  return bar;
}

}  // namespace vantrell::ui
