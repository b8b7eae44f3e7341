#include <algorithm>

#include "platform/input.h"
#include "ui/menus/menu_history.h"
#include "ui/native/native_platform.h"
#include "ui/native/native_window.h"

namespace vantrell::ui {

namespace {

void record_cursor(HistoryMenuState& s) {
  s.cursor_recorded = false;
  NativePlatform* services = native_platform();
  if (services == nullptr || !services->input) return;
  if (auto at = services->input->cursor_pos()) {
    s.recorded_cursor = *at;
    s.cursor_recorded = true;
  }
}

void rebind_keyboard(ContextMenuPopup& popup, Window& window) {
  HistoryMenuState& s = *popup.history;
  ++s.keyboard_generation;
  auto hwnd = native_window_hwnd(window);
  if (!hwnd) return;
  (void)popup.host->begin_context_menu_keyboard_session(popup.session_id, *hwnd, s.keyboard_generation);
}

const MenuItem* find_entry(const HistoryMenuGroups& groups, std::string_view id) {
  for (const auto* group : groups.in_order()) {
    for (const MenuItem& item : *group) {
      if (item.id == id) return &item;
    }
  }
  return nullptr;
}

void run_entry(ContextMenuPopup& popup, std::string_view id, MenuCx& cx) {
  if (find_entry(popup.history->groups, id) != nullptr) {
    run_history_menu_choice(popup, popup.session_id, HistoryActionEntry{std::string(id)}, cx);
  }
}

void activate(ContextMenuPopup& popup, Window& window, MenuCx& cx) {
  HistoryMenuState& s = *popup.history;
  if (!s.selection) return;
  const HistoryMenuTarget target = *s.selection;
  if (const auto* a = std::get_if<MenuTargetAction>(&target)) {
    run_history_menu_choice(popup, popup.session_id, HistoryActionEntry{a->id}, cx);
  } else if (std::holds_alternative<MenuTargetLanArrow>(target)) {
    set_device_submenu_open(popup, true, true, window, cx);
  } else if (std::holds_alternative<MenuTargetAllDevices>(target)) {
    run_history_menu_choice(popup, popup.session_id, HistoryActionEntry{"lan-share"}, cx);
  } else if (const auto* p = std::get_if<MenuTargetPeer>(&target)) {
    run_history_menu_choice(popup, popup.session_id, HistoryActionPeer{p->id}, cx);
  }
}

enum class Move { Previous, Next, First, Last };

// Scrolls the selected row into the visible band of its card.
void scroll_into_view(ContextMenuPopup& popup, bool submenu) {
  HistoryMenuState& s = *popup.history;
  auto row = s.element_bounds->find(target_text(*s.selection));
  if (row == s.element_bounds->end()) return;
  const HistoryMenuGeometry& g = s.geometry;
  float band_top = g.card_y;
  float band_height = g.card_height;
  if (submenu) {
    std::optional<float> lan;
    if (auto it = s.element_bounds->find("lan-row"); it != s.element_bounds->end()) lan = it->second.origin.y;
    band_top = submenu_card_top(g, lan);
    band_height = g.submenu_height;
  }
  const float top = row->second.origin.y;
  const float height = row->second.size.height;
  float amount = 0;
  if (band_top + 5 > top) {
    amount = band_top + 5 - top;
  } else if (top + height > band_top + band_height - 5) {
    amount = band_top + band_height - 5 - top - height;
  }
  if (amount == 0) return;
  ScrollHandle& handle = submenu ? s.submenu_scroll : s.main_scroll;
  Point offset = handle.offset();
  offset.y += amount;
  handle.set_offset(offset);
}

void navigate(ContextMenuPopup& popup, Move move, Window& window) {
  HistoryMenuState& s = *popup.history;
  const bool submenu = s.submenu_open && s.selection && is_submenu_target(*s.selection);
  std::vector<HistoryMenuTarget> list;
  if (submenu) {
    list.emplace_back(MenuTargetAllDevices{});
    for (const MenuDevice& d : s.devices) list.emplace_back(MenuTargetPeer{d.id});
  } else {
    list = history_menu_nav_targets(s.groups);
  }
  if (list.empty()) return;
  const std::size_t n = list.size();
  std::size_t p = 0;
  if (s.selection) {
    auto it = std::find(list.begin(), list.end(), *s.selection);
    if (it != list.end()) p = static_cast<std::size_t>(it - list.begin());
  }
  std::size_t next = 0;
  switch (move) {
    case Move::First: next = 0; break;
    case Move::Last: next = n - 1; break;
    case Move::Next: next = (p + 1) % n; break;
    case Move::Previous: next = (p + n - 1) % n; break;
  }
  s.selection = list[next];
  if (submenu) {
    record_cursor(s);
    s.submenu_leave_time.reset();
  }
  window.focus(s.focus);
  scroll_into_view(popup, submenu);
  window.refresh();
}

}  // namespace

std::vector<HistoryMenuTarget> history_menu_nav_targets(const HistoryMenuGroups& groups) {
  std::vector<HistoryMenuTarget> targets;
  for (const auto* group : groups.in_order()) {
    for (const MenuItem& item : *group) {
      targets.emplace_back(MenuTargetAction{item.id});
      if (item.id == "lan-share") targets.emplace_back(MenuTargetLanArrow{});
    }
  }
  return targets;
}

bool history_menu_live(const ContextMenuPopup& popup, std::uint64_t session) {
  return popup.history && popup.session_id != 0 && popup.session_id == session && popup.host &&
         !popup.history->dispatched && popup.host->is_popup_session_current(session);
}

std::optional<std::string> history_menu_key_name(const KeyDownEvent& event) {
  const Modifiers& m = event.keystroke.modifiers;
  const std::string& key = event.keystroke.key;
  if (m.control && !m.alt && !m.shift && !m.platform) return "ctrl-" + key;
  if (!m.control && !m.alt && !m.platform) {
    if (!m.shift) return key;
    if (key == "tab") return std::string("tab");
  }
  return std::nullopt;
}

bool handle_history_menu_key(ContextMenuPopup& popup, std::string_view key, Window& window, MenuCx& cx) {
  if (!popup.history) return false;
  HistoryMenuState& s = *popup.history;
  const bool open = s.submenu_open;
  if (key == "tab") {
    run_history_menu_choice(popup, popup.session_id, HistoryActionDismiss{}, cx);
  } else if (key == "escape") {
    if (open) {
      set_device_submenu_open(popup, false, true, window, cx);
    } else {
      run_history_menu_choice(popup, popup.session_id, HistoryActionDismiss{}, cx);
    }
  } else if (key == "ctrl-c") {
    run_entry(popup, "copy-only", cx);
  } else if (key == "ctrl-p") {
    run_entry(popup, "pin-toggle", cx);
  } else if (key == "delete") {
    run_entry(popup, "delete", cx);
  } else if (key == "up") {
    navigate(popup, Move::Previous, window);
  } else if (key == "down") {
    navigate(popup, Move::Next, window);
  } else if (key == "left") {
    if (open) {
      set_device_submenu_open(popup, false, true, window, cx);
    } else {
      navigate(popup, Move::Previous, window);
    }
  } else if (key == "right") {
    const bool on_lan = s.selection && (std::holds_alternative<MenuTargetLanArrow>(*s.selection) ||
                                        *s.selection == HistoryMenuTarget{MenuTargetAction{"lan-share"}});
    if (on_lan) {
      set_device_submenu_open(popup, true, true, window, cx);
    } else {
      navigate(popup, Move::Next, window);
    }
  } else if (key == "home") {
    navigate(popup, Move::First, window);
  } else if (key == "end") {
    navigate(popup, Move::Last, window);
  } else if (key == "enter" || key == "space") {
    activate(popup, window, cx);
  } else {
    return false;
  }
  return true;
}

bool forward_history_menu_key(const ContextMenuSlot& slot, std::uint64_t session, std::string_view key, App& app) {
  Window* window = popup_window(slot, app);
  if (window == nullptr || !slot.popup) return false;
  return slot.popup->update(app, [&](ContextMenuPopup& popup, MenuCx& cx) {
    if (session == 0 || !history_menu_live(popup, session)) return false;
    return handle_history_menu_key(popup, key, *window, cx);
  });
}

void run_history_menu_choice(ContextMenuPopup& popup, std::uint64_t session, HistoryAction action, MenuCx& cx) {
  if (!history_menu_live(popup, session)) return;
  HistoryMenuState& s = *popup.history;
  if (const auto* entry = std::get_if<HistoryActionEntry>(&action); entry && entry->id == "lan-share") {
    const bool any = std::any_of(s.devices.begin(), s.devices.end(), [](const MenuDevice& d) { return d.offer; });
    if (!any) return;
  }
  s.dispatched = true;
  s.pending_submenu_open = Task<void>();
  MenuHostRef host = popup.host;
  HistoryActionHandler handler = s.action_handler;
  if (!handler) return;
  cx.app().defer([host, handler, session, action = std::move(action)](App& app) {
    if (host->is_popup_session_current(session)) (*handler)(session, action, app);
  });
}

void point_history_menu_target(ContextMenuPopup& popup, const HistoryMenuTarget& target, Window& window, MenuCx&) {
  if (!history_menu_live(popup, popup.session_id)) return;
  HistoryMenuState& s = *popup.history;
  if (s.selection == target && s.hovered == target) return;
  s.selection = target;
  s.hovered = target;
  s.cursor_recorded = false;
  rebind_keyboard(popup, window);
  window.refresh();
}

void set_device_submenu_open(ContextMenuPopup& popup, bool open, bool by_keyboard, Window& window, MenuCx&) {
  if (!popup.history || !popup.host) return;
  HistoryMenuState& s = *popup.history;
  s.pending_submenu_open = Task<void>();
  s.submenu_leave_time.reset();
  const bool changed = open != s.submenu_open;
  if (changed) ++s.submenu_generation;
  s.submenu_open = open;
  if (open) {
    s.last_main_scroll = s.main_scroll.offset().y;
    if (by_keyboard) {
      record_cursor(s);
      s.selection = MenuTargetAllDevices{};
    } else {
      s.cursor_recorded = false;
    }
  } else {
    s.cursor_recorded = false;
    if (s.selection && is_submenu_target(*s.selection)) s.selection = MenuTargetLanArrow{};
  }
  s.hovered.reset();
  s.submenu_scroll.set_offset({0, 0});
  if (!by_keyboard && changed) rebind_keyboard(popup, window);
  window.refresh();
}

bool pointer_in_send_to_area(const ContextMenuPopup& popup, Window& window, std::int32_t x, std::int32_t y) {
  if (!popup.history || !popup.host || !popup.host->host_window_at_point(popup.session_id, x, y)) return false;
  const HistoryMenuState& s = *popup.history;
  double scale = s.geometry.scale;
  double origin_x = s.geometry.window_x;
  double origin_y = s.geometry.window_y;
  if (auto hwnd = native_window_hwnd(window)) {
    if (auto metrics = native_window_metrics(*hwnd)) {
      scale = metrics->scale;
      origin_x = metrics->left;
      origin_y = metrics->top;
    }
  }
  if (scale <= 0) return false;
  const auto lx = static_cast<float>((x - origin_x) / scale);
  const auto ly = static_cast<float>((y - origin_y) / scale);
  std::optional<float> lan_top;
  if (auto it = s.element_bounds->find("lan-row"); it != s.element_bounds->end()) {
    const Bounds& b = it->second;
    if (lx >= b.origin.x && lx < b.origin.x + b.size.width && ly >= b.origin.y && ly < b.origin.y + b.size.height) {
      return true;
    }
    lan_top = b.origin.y;
  }
  const HistoryMenuGeometry& g = s.geometry;
  const float top = submenu_card_top(g, lan_top);
  return lx >= g.submenu_x && lx < g.submenu_x + g.submenu_width && ly >= top && ly < top + g.submenu_height;
}

}  // namespace vantrell::ui
