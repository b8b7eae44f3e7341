#include "core/surfaces/context_menu_keyboard_session.h"

namespace vantrell {

namespace {

struct KeyRow {
  std::uint32_t virtual_key;
  bool ctrl;
  MenuKeyName name;
};

// The slots follow this order.
constexpr KeyRow kKeys[kContextMenuKeyCount] = {
    {67, true, {"ctrl-c", false}}, {80, true, {"ctrl-p", false}}, {9, false, {"tab", false}},
    {13, false, {"enter", false}}, {27, false, {"escape", false}}, {32, false, {"space", false}},
    {35, false, {"end", true}},    {36, false, {"home", true}},   {37, false, {"left", true}},
    {38, false, {"up", true}},     {39, false, {"right", true}},  {40, false, {"down", true}},
    {46, false, {"delete", false}},
};

// The row of a key press, or -1.
int key_row(const SessionKey& key) {
  if (key.ctrl) {
    if (key.alt || key.shift || key.win) return -1;
    for (int i = 0; i < 2; ++i) {
      if (kKeys[i].virtual_key == key.virtual_key) return i;
    }
    return -1;
  }
  if (key.alt || key.win) return -1;
  for (int i = 2; i < static_cast<int>(kContextMenuKeyCount); ++i) {
    if (kKeys[i].virtual_key != key.virtual_key) continue;
    if (key.shift && key.virtual_key != 9) return -1;
    return i;
  }
  return -1;
}

// The slot a virtual key may hold, whatever the modifiers now.
int slot_of(std::uint32_t virtual_key) {
  for (int i = 0; i < static_cast<int>(kContextMenuKeyCount); ++i) {
    if (kKeys[i].virtual_key == virtual_key) return i;
  }
  return -1;
}

bool binding_holds(const ContextMenuKeyboardSession& s, const ContextMenuFacts& f) {
  const ContextMenuBinding& b = s.binding;
  return b.session_id == f.popup_id && b.show_count == f.show_count && b.reset_count == f.reset_count &&
         b.drop_count == f.drop_count && b.window == f.popup_window && b.clipboard_window == f.clipboard_window;
}

bool popup_usable(const ContextMenuFacts& f) {
  return f.popup_usable && f.popup_window != 0 && f.clipboard_window != 0;
}

bool armed_for_foreground(const ContextMenuKeyboardSession& s, const ContextMenuFacts& f) {
  return f.foreground != 0 && f.foreground == s.armed_foreground && f.epoch == s.armed_epoch;
}

// The hook may queue keys for the popup.
bool live_for_hook(const ContextMenuKeyboardSession& s, const ContextMenuFacts& f) {
  return f.ready && !f.escape_mark && popup_usable(f) && s.active && binding_holds(s, f) &&
         s.arm_state == ContextMenuArmState::Fresh && armed_for_foreground(s, f) && s.armed_session_id == f.popup_id;
}

std::int64_t signed_difference(std::uint64_t a, std::uint64_t b) { return static_cast<std::int64_t>(a - b); }

}  // namespace

std::optional<MenuKeyName> normalize_menu_key(const SessionKey& key) {
  const int row = key_row(key);
  if (row < 0) return std::nullopt;
  return kKeys[row].name;
}

void reset_context_menu_keyboard_queue(ContextMenuKeyboardSession& session) {
  session.active = false;
  session.queue.clear();
  if (session.arm_state == ContextMenuArmState::Fresh) session.arm_state = ContextMenuArmState::Expired;
}

void arm_context_menu_keyboard(ContextMenuKeyboardSession& session, std::uint64_t popup_id,
                               platform::Hwnd foreground, std::uint64_t epoch) {
  session.active = false;
  session.queue.clear();
  session.armed_session_id = popup_id;
  session.armed_foreground = foreground;
  session.armed_epoch = epoch;
  session.arm_state = ContextMenuArmState::Fresh;
}

void push_context_menu_key_event(ContextMenuKeyboardSession& session, std::string_view key,
                                 const ContextMenuBinding& binding) {
  if (session.queue.full()) {
    reset_context_menu_keyboard_queue(session);
    return;
  }
  (void)session.queue.push(ContextMenuKeyEvent{session.token, key, binding});
}

bool begin_context_menu_keyboard(ContextMenuKeyboardSession& session, const ContextMenuFacts& facts,
                                 std::uint64_t session_id, platform::Hwnd window, std::uint64_t instance,
                                 std::uint64_t revision) {
  if (!popup_usable(facts) || facts.popup_id != session_id || facts.popup_window != window) return false;
  if (!facts.ready) {
    reset_context_menu_keyboard_queue(session);
    return false;
  }
  if (session.arm_state != ContextMenuArmState::Fresh || !armed_for_foreground(session, facts) ||
      session.armed_session_id != session_id) {
    return false;
  }
  if (session.active) {
    if (!binding_holds(session, facts)) {
      reset_context_menu_keyboard_queue(session);
      return false;
    }
    const std::int64_t by_instance = signed_difference(instance, session.binding.instance);
    const std::int64_t by_revision = signed_difference(revision, session.binding.revision);
    if (by_instance < 0 || (by_instance == 0 && by_revision < 0)) return false;
    if (by_instance == 0 && by_revision == 0) return true;
  }
  session.active = true;
  session.binding = ContextMenuBinding{++session.serial_counter, session_id, window, facts.clipboard_window,
                                       facts.show_count, facts.reset_count, facts.drop_count, instance, revision};
  session.queue.clear();
  return true;
}

void end_context_menu_keyboard(ContextMenuKeyboardSession& session, std::uint64_t session_id) {
  if (session.bound_to(session_id)) reset_context_menu_keyboard_queue(session);
}

std::vector<ContextMenuKeyEvent> drain_context_menu_keyboard(ContextMenuKeyboardSession& session,
                                                             const ContextMenuFacts& facts,
                                                             std::uint64_t session_id) {
  std::vector<ContextMenuKeyEvent> events;
  if (!session.bound_to(session_id)) return events;
  const bool holds = facts.ready && popup_usable(facts) && session.active && binding_holds(session, facts) &&
                     facts.popup_id == session_id && session.arm_state == ContextMenuArmState::Fresh &&
                     armed_for_foreground(session, facts);
  if (!holds) {
    reset_context_menu_keyboard_queue(session);
    return events;
  }
  events.reserve(session.queue.size());
  while (auto event = session.queue.pop()) events.push_back(std::move(*event));
  return events;
}

bool context_menu_key_event_is_current(const ContextMenuKeyboardSession& session, const ContextMenuFacts& facts,
                                       const ContextMenuKeyEvent& event) {
  return facts.ready && event.token == session.token && popup_usable(facts) && session.active &&
         binding_holds(session, facts) && session.arm_state == ContextMenuArmState::Fresh &&
         armed_for_foreground(session, facts) && session.armed_session_id == facts.popup_id &&
         event.binding == session.binding;
}

bool handle_context_menu_key(ContextMenuKeyboardSession& session, const ContextMenuFacts& facts,
                             const SessionKey& key, bool down, bool repeat, bool& clear_escape_mark) {
  const bool live = live_for_hook(session, facts);
  if (!live && session.active) reset_context_menu_keyboard_queue(session);
  if (down && !repeat) {
    const int slot = slot_of(key.virtual_key);
    if (slot >= 0) session.slots[static_cast<std::size_t>(slot)] = ContextMenuKeySlot{};
    if (!live) return false;
    const int row = key_row(key);
    if (row < 0) return false;
    const KeyRow& entry = kKeys[row];
    session.slots[static_cast<std::size_t>(row)] = ContextMenuKeySlot{
        entry.name.navigation ? KeySlotState::DownNavigation : KeySlotState::Down, session.binding.serial};
    push_context_menu_key_event(session, entry.name.name, session.binding);
    return true;
  }
  const int slot = slot_of(key.virtual_key);
  if (slot < 0) return false;
  ContextMenuKeySlot& held = session.slots[static_cast<std::size_t>(slot)];
  if (held.state == KeySlotState::Up) return false;
  if (!down) {
    held = ContextMenuKeySlot{};
    if (key.virtual_key == 27) clear_escape_mark = true;
    return true;
  }
  if (live && held.state == KeySlotState::DownNavigation && held.serial == session.binding.serial &&
      key_row(key) == slot) {
    push_context_menu_key_event(session, kKeys[slot].name.name, session.binding);
  }
  return true;
}

}  // namespace vantrell
