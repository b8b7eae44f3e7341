#include "core/surfaces/host/keyboard_session_routing.h"

#include "core/input/active_window.h"
#include "core/input/input_state.h"
#include "core/paste/host/surface_command_queue.h"
#include "core/surfaces/host/keyboard_readiness.h"
#include "core/surfaces/host/native_surface_state.h"
#include "core/surfaces/host/popup_keyboard_requests.h"
#include "core/surfaces/key_event_counter.h"
#include "core/windows/host/host_window_registry.h"

namespace vantrell {

namespace {

// The super menu's keys while its keyboard session is bound.
bool route_menu_key(WindowRegistry& r, NativeSurfaceState& part, const SessionKey& key, bool down,
                    platform::Hwnd foreground, std::uint64_t epoch) {
  MenuKeyboardSession& menu = r.windows.menu_keyboard;
  if (!menu.bound) return false;
  if (menu.drag_sequence != part.incoming_drag_sequence) {
    reset_menu_keyboard_session(menu);
    return false;
  }
  expire_stale_menu_binding(menu, foreground, epoch);
  if (!menu.bound || !down) return false;
  const auto name = menu_key_name(menu.mode, key.virtual_key);
  if (!name) return false;
  MenuKeyEvent event{*menu.bound, *name};
  event.ticket.keyboard_binding =
      MenuKeyboardBinding{menu.mode, menu.generation, menu.bound_foreground_window, menu.drag_sequence};
  queue_menu_key_event(menu, std::move(event));
  return true;
}

}  // namespace

bool route_session_keys(HostState& state, const KeyEvent& event, platform::Hwnd foreground, bool repeat) {
  key_event_counter().fetch_add(1, std::memory_order_relaxed);
  auto r = window_registry(state);
  NativeSurfaceState* part = native_surface_state(state);
  if (!r || part == nullptr) return false;
  const std::uint64_t epoch = activation_epoch();
  const SessionKey key{event.key, event.alt, event.ctrl, event.shift, event.win};

  FifoKeyboardSession& fifo = part->fifo_keyboard;
  const bool eligible =
      clipboard_keyboard_ready(state, *r, foreground) && fifo_binding_live(state, *r, fifo, foreground, epoch);
  if (handle_fifo_key(fifo.navigation, key, event.down, repeat, eligible)) return true;

  bool clear_escape = false;
  const bool menu_taken = handle_context_menu_key(r->windows.context_menu_keyboard,
                                                  context_menu_facts(state, *r, foreground, epoch), key, event.down,
                                                  repeat, clear_escape);
  if (clear_escape) r->windows.popup_escape_pending = false;
  if (menu_taken) return true;

  FileLineKeyboardSession& line = part->file_line_keyboard;
  if (handle_file_line_held_key(line, file_line_ready(state), key, event.down, foreground, epoch)) return true;
  if (line.active && event.down && !repeat &&
      handle_file_line_key(line, file_line_ready(state), key, event.down, repeat, foreground, epoch) == 1) {
    return true;
  }

  return route_menu_key(*r, *part, key, event.down, foreground, epoch);
}

void route_session_mouse_press(HostState& state, std::int32_t x, std::int32_t y) {
  if (NativeSurfaceState* part = native_surface_state(state); part && part->file_line_keyboard.active) {
    file_line_mouse_press(part->file_line_keyboard, x, y);
  }
}

void reset_session_keys(HostState& state) {
  auto r = window_registry(state);
  if (!r) return;
  ContextMenuKeyboardSession& menu = r->windows.context_menu_keyboard;
  reset_context_menu_keyboard_queue(menu);
  menu.slots = {};
}

void register_native_surfaces(HostRegistrations& registrations) {
  register_native_surface_state(registrations);
  registrations.add(HostStep::FileMenu, [](HostStepContext& context) -> Status {
    HostStateParts& parts = context.parts;
    NativeSurfaceState* part = parts.find<NativeSurfaceState>();
    HostWindowRegistry* windows = parts.find<HostWindowRegistry>();
    if (auto* surfaces = parts.find<SurfaceCommandState>(); surfaces && part && windows) {
      surfaces->keyboard.reset_fifo_keyboard_session = [part] { reset_fifo_keyboard_session(part->fifo_keyboard); };
      surfaces->keyboard.reset_context_menu_keyboard_queue = [windows] {
        reset_context_menu_keyboard_queue(windows->context_menu_keyboard);
      };
    }
    if (auto* input = parts.find<InputState>()) {
      input->session_keys = route_session_keys;
      input->reset_session_keys = reset_session_keys;
      input->session_mouse_press = route_session_mouse_press;
    }
    return {};
  });
}

}  // namespace vantrell
