#include <cmath>
#include <cstdio>

#include "platform/input.h"
#include "platform/window_system.h"
#include "ui/menus/menu_history.h"
#include "ui/native/native_dispatcher.h"
#include "ui/native/native_platform.h"
#include "ui/native/native_window.h"

namespace vantrell::ui {

namespace {

platform::Hwnd foreground_window() {
  NativePlatform* services = native_platform();
  return (services != nullptr && services->windows) ? services->windows->foreground_window() : 0;
}

std::optional<HistoryMenuTarget> first_entry(const HistoryMenuGroups& groups) {
  for (const auto* group : groups.in_order()) {
    if (!group->empty()) return HistoryMenuTarget{MenuTargetAction{group->front().id}};
  }
  return std::nullopt;
}

// One tick of the watch: false ends the task.
bool watch_tick(ContextMenuPopup& popup, std::uint64_t session, Window& window, MenuCx& cx) {
  if (!history_menu_live(popup, session)) return false;
  HistoryMenuState& s = *popup.history;
  if (auto hwnd = native_window_hwnd(window)) {
    if (!popup.host->begin_context_menu_keyboard_session(session, *hwnd, s.keyboard_generation)) {
      run_history_menu_choice(popup, session, HistoryActionDismiss{}, cx);
      return false;
    }
    const platform::Hwnd fg = foreground_window();
    if (fg != 0 && fg != *hwnd && fg != popup.host->clipboard_window_handle() && fg != s.foreground_at_open) {
      run_history_menu_choice(popup, session, HistoryActionDismiss{}, cx);
      return false;
    }
  }
  const float offset = s.main_scroll.offset().y;
  const float previous = s.last_main_scroll;
  s.last_main_scroll = offset;
  if (!s.submenu_open) return true;
  if (std::fabs(offset - previous) > 0.1f) {
    set_device_submenu_open(popup, false, false, window, cx);
    return true;
  }
  std::optional<platform::Point> cursor;
  if (NativePlatform* services = native_platform(); services != nullptr && services->input) {
    cursor = services->input->cursor_pos();
  }
  if (s.cursor_recorded && cursor && *cursor == s.recorded_cursor) {
    s.submenu_leave_time.reset();
    return true;
  }
  s.cursor_recorded = false;
  if (cursor && pointer_in_send_to_area(popup, window, cursor->x, cursor->y)) {
    s.submenu_leave_time.reset();
    return true;
  }
  const SteadyTime now = cx.app().clock().steady_now();
  if (!s.submenu_leave_time) s.submenu_leave_time = now;
  if (now - *s.submenu_leave_time >= kSubmenuCloseDelay) set_device_submenu_open(popup, false, false, window, cx);
  return true;
}

Task<void> watch_task(WeakEntity<ContextMenuPopup> self, AsyncApp async, std::uint64_t session, WindowId id) {
  for (;;) {
    co_await async.timer(kHistoryMenuWatchInterval);
    App* app = async.get();
    if (app == nullptr) co_return;
    Window* window = app->window(id);
    if (window == nullptr || window->closed()) co_return;
    auto go_on = async.update(self, [&](ContextMenuPopup& popup, MenuCx& cx) {
      return watch_tick(popup, session, *window, cx);
    });
    if (!go_on || !*go_on) co_return;
  }
}

Task<void> delayed_submenu_open(WeakEntity<ContextMenuPopup> self, AsyncApp async, std::uint64_t session,
                                WindowId id) {
  co_await async.timer(kSubmenuOpenDelay);
  App* app = async.get();
  if (app == nullptr) co_return;
  Window* window = app->window(id);
  if (window == nullptr || window->closed()) co_return;
  async.update(self, [&](ContextMenuPopup& popup, MenuCx& cx) {
    if (history_menu_live(popup, session)) set_device_submenu_open(popup, true, false, *window, cx);
  });
}

std::optional<std::string> show_history_menu_window(ContextMenuSlot& slot, const MenuHostRef& host,
                                                    platform::Hwnd owner, std::uint64_t session,
                                                    HistoryMenuGroups groups, const HistoryMenuSubject& subject,
                                                    std::vector<MenuDevice> devices, const HistoryMenuGeometry& g,
                                                    const MenuAppearance& appearance, bool dark,
                                                    HistoryActionHandler handler, App& app) {
  MenuHostRef clone = host;
  PopupOwnerScope scope(clone, session);
  Window& window = ensure_popup_window(slot, app);
  if (!slot.popup) return std::string(kWindowNotFound);
  slot.popup->update(app, [&](ContextMenuPopup& popup, MenuCx& cx) {
    popup.host = clone;
    popup.history.reset();
    auto state = std::make_shared<HistoryMenuState>();
    state->subject = subject;
    state->devices = std::move(devices);
    state->selection = first_entry(groups);
    state->groups = std::move(groups);
    state->focus = cx.focus_handle();
    state->geometry = g;
    state->action_handler = std::move(handler);
    state->foreground_at_open = foreground_window();
    state->window_id = window.id();
    popup.history = std::move(state);
    popup.appearance = appearance;
    popup.dark = dark;
    popup.session_id = session;
    window.focus(popup.history->focus);
  });
  auto hwnd = native_window_hwnd(window);
  if (!hwnd) return hwnd.error();
  if (!clone->set_popup_session_window(session, *hwnd)) return menu_closed_text();
  if (!clone->begin_context_menu_keyboard_session(session, *hwnd, 0)) return menu_closed_text();
  slot.popup->update(app, [&](ContextMenuPopup&, MenuCx& cx) {
    start_history_menu_watch(session, window.id(), cx);
    cx.notify();
  });
  window.refresh();
  if (auto e = run_menu_native_step(window, [&](Hwnd h) {
        return place_native_window(h, ScreenPosition{g.window_x, g.window_y}, std::nullopt);
      })) {
    return e;
  }
  if (auto e = run_menu_native_step(window, [&](Hwnd h) {
        return set_native_popup_input_regions(
            h, {RegionRect{g.card_x - 8, g.card_y - 8, g.card_width + 16, g.card_height + 16}});
      })) {
    return e;
  }
  if (auto e = run_menu_native_step(window, [&](Hwnd h) {
        return place_native_overlay_window(
            OverlayPlacement{g.window_x, g.window_y, g.window_width, g.window_height, owner, 1}, h);
      })) {
    return e;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> open_history_menu(ContextMenuSlot& slot, const MenuHostRef& host, platform::Hwnd owner,
                                             std::uint64_t session, std::int32_t anchor_x, std::int32_t anchor_y,
                                             const std::vector<ContextMenuEntry>& entries,
                                             const HistoryMenuSubject& subject,
                                             const std::vector<MenuDevice>& devices,
                                             const MenuAppearance& appearance, bool dark,
                                             HistoryActionHandler handler, App& app) {
  if (subject.item_count == 0 || !host || !host->is_popup_session_current(session)) return menu_closed_text();
  auto area = menu_work_area_at(anchor_x, anchor_y);
  if (!area) return menu_monitor_text();
  WorkArea work;
  work.x = saturate_i32(std::round(area->x));
  work.y = saturate_i32(std::round(area->y));
  work.width = std::max(1, saturate_i32(std::round(area->width)));
  work.height = std::max(1, saturate_i32(std::round(area->height)));
  work.scale = (area->scale > 0 && std::isfinite(area->scale)) ? area->scale : 1.0;
  HistoryMenuGroups groups = group_history_entries(entries);
  std::vector<MenuDevice> kept;
  for (const MenuDevice& d : devices) {
    if (d.offer) kept.push_back(d);
  }
  const float height = estimate_history_menu_height(groups, subject.item_count);
  const HistoryMenuGeometry g = compute_history_menu_geometry(height, kept.size(), anchor_x, anchor_y, work);
  return show_history_menu_window(slot, host, owner, session, std::move(groups), subject, std::move(kept), g,
                                  appearance, dark, std::move(handler), app);
}

void send_to_row_hover(ContextMenuPopup& popup, std::uint64_t session, bool entered, MenuCx& cx) {
  if (!history_menu_live(popup, session)) return;
  HistoryMenuState& s = *popup.history;
  s.pending_submenu_open = Task<void>();
  if (!entered) return;
  s.submenu_leave_time.reset();
  if (s.submenu_open) return;
  s.pending_submenu_open = cx.spawn([session, id = s.window_id](WeakEntity<ContextMenuPopup> self, AsyncApp async) {
    return delayed_submenu_open(std::move(self), async, session, id);
  });
}

void start_history_menu_watch(std::uint64_t session, WindowId window, MenuCx& cx) {
  cx.spawn([session, window](WeakEntity<ContextMenuPopup> self, AsyncApp async) {
      return watch_task(std::move(self), async, session, window);
    }).detach();
}

void collect_menu_input_regions(const ContextMenuPopup& popup, Window& window, App& app) {
  if (!popup.history || !popup.host) return;
  HistoryMenuState& s = *popup.history;
  if (s.card_bounds->empty()) return;
  std::vector<RegionRect> list;
  for (const auto& [key, rect] : *s.card_bounds) list.push_back(rect);
  if (list == *s.applied_regions) return;
  *s.applied_regions = list;
  MenuHostRef host = popup.host;
  const std::uint64_t session = popup.session_id;
  auto applied = s.applied_regions;
  const WindowId id = window.id();
  app.defer([host, session, applied, list = std::move(list), id](App& a) {
    if (!host->is_popup_session_current(session) || *applied != list) return;
    Window* w = a.window(id);
    if (w == nullptr || w->closed()) return;
    PopupOwnerScope scope(host, session);
    if (auto e = run_menu_native_step(*w, [&](Hwnd h) { return set_native_popup_input_regions(h, list); })) {
      std::fprintf(stderr, "%s\n", e->c_str());
    }
  });
}

}  // namespace vantrell::ui
