#include "ui/menus/menu.h"

#include <algorithm>
#include <cmath>

#include "core/base/ui_language.h"
#include "core/windows/window_placement.h"
#include "platform/monitors.h"
#include "ui/menus/menu_history.h"
#include "ui/native/native_dispatcher.h"
#include "ui/native/native_platform.h"
#include "ui/native/native_window.h"
#include "ui/native/overlay_window_steps.h"
#include "ui/toolkit/smooth_wheel.h"
#include "ui/toolkit/theme_color.h"

namespace vantrell::ui {

namespace {

// Whether a click drawn for `session` may still act.
bool popup_acts_for(const ContextMenuPopup& popup, std::uint64_t session) {
  return popup.session_id != 0 && popup.session_id == session && popup.host &&
         popup.host->is_popup_session_current(session);
}

Div interactive_row(const ContextMenuPopup& popup, const MenuItem& item, WeakEntity<ContextMenuPopup> self) {
  const std::uint64_t session = popup.session_id;
  const Hsla hover = parse_theme_color(popup.theme().tab_active);
  Div row = div();
  row.id(item.id).rounded(8).cursor_pointer().hover([hover](Style& s) { s.background = hover; });
  row.on_click([self, session, id = item.id](const ClickEvent&, Window&, App& app) {
    auto strong = self.upgrade();
    if (!strong) return;
    const ContextMenuPopup& p = strong->read(app);
    if (!popup_acts_for(p, session) || !p.action_handler) return;
    MenuActionHandler handler = p.action_handler;
    app.defer([handler, session, id](App& a) { (*handler)(session, id, a); });
  });
  return row;
}

struct Colors {
  Hsla text, muted, accent, error, border, secondary;
};

AnyElement item_row(const ContextMenuPopup& popup, const MenuItem& item, const Colors& c,
                    WeakEntity<ContextMenuPopup> self) {
  Div row = interactive_row(popup, item, self);
  row.flex_row().items_center().min_h(26).padding_y(px(4)).padding_x(px(10)).gap(10);
  Div icon_box = div().size(18).flex_none().flex_row().items_center().justify_center();
  if (auto icon = entry_icon_name(item)) {
    icon_box.child(menu_icon_element(popup, *icon, 16, item.danger ? c.error : c.muted));
  }
  row.child(std::move(icon_box));
  row.child(div().flex_1().min_w(0).text_size(13).line_height(px(18)).text_color(item.danger ? c.error : c.text)
                .child(text(item.label)));
  return row;
}

// A wrapped chip: the entry's own label, 12·n + 37 wide at most the content.
AnyElement build_context_menu_chip(const ContextMenuPopup& popup, const MenuItem& item, const Colors& c, float content_width,
                WeakEntity<ContextMenuPopup> self) {
  const Hsla tone = item.danger ? c.error : c.accent;
  Div row = interactive_row(popup, item, self);
  row.flex_row().items_center().h(26).w(menu_chip_width(item, content_width)).padding_x(px(7)).gap(5).border(1)
      .border_color(c.border).bg(c.secondary).text_size(12).line_height(px(17)).font_weight(kFontMedium)
      .text_color(item.danger ? c.error : c.text);
  if (auto icon = entry_icon_name(item)) row.child(menu_icon_element(popup, *icon, 16, tone));
  if (!item.label.empty()) {
    row.child(text(item.label).flex_1().min_w(0).whitespace_nowrap().text_ellipsis());
  }
  return row;
}

// A tile of the grid: the icon over the short label of its id.
AnyElement build_context_menu_row(const ContextMenuPopup& popup, const MenuItem& item, const Colors& c, float width,
                WeakEntity<ContextMenuPopup> self) {
  const Hsla tone = item.danger ? c.error : c.accent;
  Div cell = interactive_row(popup, item, self);
  cell.flex_col().items_center().justify_center().w(width).h(46).padding(4).gap(3).text_size(12)
      .font_weight(kFontMedium).line_height(1.3f).text_color(item.danger ? c.error : c.text);
  if (auto icon = entry_icon_name(item)) cell.child(menu_icon_element(popup, *icon, 18, tone));
  cell.child(text(menu_tile_label(item)).max_w(percent(100)).min_w(0).whitespace_nowrap().text_ellipsis());
  return cell;
}

AnyElement group_row(const ContextMenuPopup& popup, const MenuGroupRow& group, const Colors& c,
                     WeakEntity<ContextMenuPopup> self) {
  const float content = popup.width - 12;
  Div column = div().flex_col().padding_bottom(px(2));
  if (group.chips) {
    column.gap(4);
    for (const auto& line : menu_chip_lines(group.items, content)) {
      Div row = div().flex_row().gap(4);
      for (std::size_t i : line) row.child(build_context_menu_chip(popup, group.items[i], c, content, self));
      column.child(std::move(row));
    }
  } else {
    column.gap(2);
    const std::size_t columns = menu_tile_columns(group.items.size());
    const float width = (content - 2 * (static_cast<float>(columns) - 1)) / static_cast<float>(columns);
    for (std::size_t start = 0; start < group.items.size(); start += columns) {
      Div row = div().flex_row().gap(2);
      for (std::size_t i = start; i < std::min(start + columns, group.items.size()); ++i) {
        row.child(build_context_menu_row(popup, group.items[i], c, width, self));
      }
      column.child(std::move(row));
    }
  }
  return column;
}

}  // namespace

MenuAppearance menu_appearance_from_tokens(const DesignTokens& tokens) {
  return MenuAppearance{tokens.typography.font_family, tokens.themes, tokens.icons};
}

std::string menu_closed_text() { return std::string(bilingual("菜单已关闭。", "The menu has closed.")); }
std::string menu_monitor_text() {
  return std::string(bilingual("无法确定菜单所在屏幕。", "Could not determine the menu's monitor."));
}
std::string menu_window_title() {
  return std::string(bilingual("Vantrell DRAV · 菜单", "Vantrell DRAV · Menu"));
}

MenuWindowPlacement place_context_menu(MenuCardSize card, std::int32_t anchor_x, std::int32_t anchor_y,
                                       const WorkArea& work) {
  const double s = work.scale;
  const double full_w = std::ceil((card.width + 16) * s);
  const double full_h = std::ceil((card.height + 16) * s);
  const double w = std::min(work.width, full_w);
  const double h = std::min(work.height, full_h);
  const double m = std::round(8 * s);
  const double x = std::clamp(anchor_x - m, work.x, std::max(work.x, work.x + work.width - w));
  const double y = std::clamp(anchor_y - m, work.y, std::max(work.y, work.y + work.height - h));
  return {saturate_i32(x), saturate_i32(y), saturate_i32(w), saturate_i32(h), s, work.height < full_h};
}

std::optional<WorkArea> menu_work_area_at(std::int32_t x, std::int32_t y) {
  NativePlatform* services = native_platform();
  if (services == nullptr || !services->monitors) return std::nullopt;
  auto area = monitor_info_at_point(*services->monitors, x, y);
  if (!area) return std::nullopt;
  const double scale = (area->scale_x > 0 && std::isfinite(area->scale_x)) ? area->scale_x : 1.0;
  return WorkArea{area->x, area->y, area->width, area->height, scale};
}

Window* popup_window(const ContextMenuSlot& slot, App& app) {
  if (!slot.window) return nullptr;
  Window* w = app.window(*slot.window);
  return (w == nullptr || w->closed()) ? nullptr : w;
}

Window& ensure_popup_window(ContextMenuSlot& slot, App& app) {
  if (Window* existing = popup_window(slot, app)) return *existing;
  WindowOptions options;
  options.kind = WindowKind::PopUp;
  options.titlebar = false;
  options.show = false;
  options.focus = false;
  options.is_movable = false;
  options.is_resizable = false;
  options.is_minimizable = false;
  options.default_size = {kMenuMinWidth + 16, kMenuMinHeight + 16};
  options.title = menu_window_title();
  Entity<ContextMenuPopup> popup = app.new_entity<ContextMenuPopup>([] { return ContextMenuPopup{}; });
  Window& window = app.open_window<ContextMenuPopup>(options, [&](Window&, App&) { return popup; });
  window.set_title(menu_window_title());
  slot.window = window.id();
  slot.popup = popup;
  return window;
}

PopupOwnerScope::PopupOwnerScope(const MenuHostRef& host, std::uint64_t session)
    : previous_(set_current_native_owner(make_native_owner(
          [host, session] { return host->is_popup_session_current(session); }, current_native_owner()))) {}

PopupOwnerScope::~PopupOwnerScope() { set_current_native_owner(previous_); }

std::optional<std::string> run_menu_native_step(Window& window, NativeStep step) {
  auto hwnd = native_window_hwnd(window);
  if (!hwnd) return hwnd.error();
  if (NativeOwner owner = current_native_owner(); owner && !native_owner_holds(owner)) return std::nullopt;
  if (auto r = step(*hwnd); !r) return r.error();
  return std::nullopt;
}

std::optional<std::string> open_context_menu(ContextMenuSlot& slot, const MenuHostRef& host, platform::Hwnd owner,
                                             std::uint64_t session, std::int32_t anchor_x, std::int32_t anchor_y,
                                             const std::vector<ContextMenuEntry>& entries,
                                             const MenuAppearance& appearance, bool dark,
                                             MenuActionHandler handler, App& app) {
  if (!host || !host->is_popup_session_current(session)) return menu_closed_text();
  MenuHostRef clone = host;
  PopupOwnerScope scope(clone, session);
  std::vector<ContextMenuRow> rows = build_context_menu_rows(entries);
  const MenuCardSize card = estimate_context_menu_size(rows);
  auto work = menu_work_area_at(anchor_x, anchor_y);
  if (!work) return menu_monitor_text();
  const MenuWindowPlacement place = place_context_menu(card, anchor_x, anchor_y, *work);

  Window& window = ensure_popup_window(slot, app);
  if (!slot.popup) return std::string(kWindowNotFound);
  slot.popup->update(app, [&](ContextMenuPopup& popup, Context<ContextMenuPopup>& cx) {
    if (popup.history) {
      if (popup.host) popup.host->reset_menu_keyboard_for_session(popup.session_id);
      popup.history.reset();
    }
    popup.host = clone;
    popup.appearance = appearance;
    popup.dark = dark;
    popup.session_id = session;
    popup.rows = std::move(rows);
    popup.width = card.width;
    popup.height = card.height;
    popup.clipped = place.clipped;
    popup.action_handler = std::move(handler);
    popup.card_scroll.set_offset({0, 0});
    cx.notify();
  });
  auto hwnd = native_window_hwnd(window);
  if (!hwnd) return hwnd.error();
  if (!clone->set_popup_session_window(session, *hwnd)) return menu_closed_text();

  const double s = place.scale;
  if (auto e = run_menu_native_step(window, [&](Hwnd h) {
        return place_native_window(h, ScreenPosition{place.x, place.y}, std::nullopt);
      })) {
    return e;
  }
  if (auto e = run_menu_native_step(window, [&](Hwnd h) {
        return set_native_popup_input_regions(
            h, {RegionRect{0, 0, static_cast<float>(place.width / s), static_cast<float>(place.height / s)}});
      })) {
    return e;
  }
  if (auto e = run_menu_native_step(window, [&](Hwnd h) {
        return place_native_overlay_window(OverlayPlacement{place.x, place.y, place.width, place.height, owner, 1},
                                           h);
      })) {
    return e;
  }
  return std::nullopt;
}

void close_context_menu(ContextMenuSlot& slot, App& app) {
  Window* window = popup_window(slot, app);
  if (window == nullptr || !slot.popup) return;
  slot.popup->update(app, [&](ContextMenuPopup& popup, Context<ContextMenuPopup>& cx) {
    if (popup.history) {
      if (popup.host) popup.host->reset_menu_keyboard_for_session(popup.session_id);
      popup.history.reset();
    }
    popup.session_id = 0;
    cx.notify();
  });
  if (auto hwnd = native_window_hwnd(*window)) (void)hide_native_window(*hwnd);
}

AnyElement menu_icon_element(const ContextMenuPopup& popup, const std::string& icon, float size, Hsla color) {
  auto it = popup.appearance.icons.find(icon);
  if (it == popup.appearance.icons.end()) return AnyElement();
  return svg(it->second).size(size).flex_none().text_color(color);
}

AnyElement ContextMenuPopup::render(Window& window, Context<ContextMenuPopup>& cx) {
  window.set_title(menu_window_title());
  if (history) return draw_history_menu(*this, window, cx);
  const ThemeTokens& t = theme();
  const Colors c{parse_theme_color(t.text),   parse_theme_color(t.text_muted), parse_theme_color(t.accent),
                 parse_theme_color(t.error),  parse_theme_color(t.border),     parse_theme_color(t.secondary)};
  Div card = div();
  card.id("context-menu-card").w(width).padding(5).border(1).border_color(c.border).rounded(12)
      .bg(parse_theme_color(t.surface)).flex_col().gap(1).flex_none();
  // The estimate sizes the card; it scrolls only when the monitor is too low.
  if (clipped) {
    card.h_full().overflow_y_scroll().track_scroll(card_scroll);
    card = attach_smooth_wheel(std::move(card), "context-menu-card", card_scroll, cx);
  }
  if (!clipped) card.h(height);
  WeakEntity<ContextMenuPopup> self = cx.weak_entity();
  for (const ContextMenuRow& row : rows) {
    if (const auto* item = std::get_if<MenuItem>(&row)) {
      card.child(item_row(*this, *item, c, self));
    } else if (std::holds_alternative<MenuSeparator>(row)) {
      card.child(div().w_full().h(7).flex_none().flex_col().justify_center().child(
          div().w_full().h(1).bg(c.border)));
    } else if (const auto* header = std::get_if<MenuHeader>(&row)) {
      card.child(div().h(19).flex_none().padding_x(px(10)).padding_top(px(1)).text_size(11).line_height(px(16))
                     .text_color(c.muted).child(text(header->text)));
    } else if (const auto* group = std::get_if<MenuGroupRow>(&row)) {
      card.child(group_row(*this, *group, c, self));
    }
  }
  return div().size_full().padding(8).font_family(appearance.font_family).child(std::move(card));
}

}  // namespace vantrell::ui
