#include "core/surfaces/menu_keyboard_session.h"

#include <utility>

namespace vantrell {

namespace {

struct KeyRow {
  std::uint32_t virtual_key;
  std::string_view name;
  // Escape only, horizontal list, vertical list, focused item.
  bool taken[4];
};

constexpr KeyRow kKeys[] = {
    {13, "Enter", {false, true, true, false}},     {27, "Escape", {true, true, true, true}},
    {35, "End", {false, false, false, true}},      {36, "Home", {false, false, false, true}},
    {37, "ArrowLeft", {false, true, false, true}}, {38, "ArrowUp", {false, false, true, false}},
    {39, "ArrowRight", {false, true, false, true}}, {40, "ArrowDown", {false, false, true, false}},
};

}  // namespace

std::optional<std::string_view> menu_key_name(const MenuKeyMode& mode, std::uint32_t virtual_key) {
  for (const KeyRow& row : kKeys) {
    if (row.virtual_key == virtual_key) {
      if (row.taken[mode.index()]) return row.name;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

void queue_menu_key_event(MenuKeyboardSession& session, MenuKeyEvent event) {
  if (session.queue.size() >= kMenuKeyQueueLimit) {
    reset_menu_keyboard_session(session);
    return;
  }
  session.queue.push_back(std::move(event));
}

void reset_menu_keyboard_session(MenuKeyboardSession& session) {
  ++session.generation;
  session.bound.reset();
  session.queue.clear();
  session.pending_binding.reset();
  session.active = false;
  session.pending_input_target.reset();
}

void clear_menu_keyboard_session(MenuKeyboardSession& session) {
  reset_menu_keyboard_session(session);
  session.armed.reset();
}

void expire_stale_menu_binding(MenuKeyboardSession& session, platform::Hwnd foreground, std::uint64_t epoch) {
  if (!session.bound) return;
  if (foreground != session.bound_foreground_window || epoch != session.bound_epoch) {
    reset_menu_keyboard_session(session);
  }
}

}  // namespace vantrell
