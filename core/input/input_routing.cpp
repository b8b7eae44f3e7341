#include "core/input/input_routing.h"

#include "platform/desktop.h"

namespace vantrell {

bool route_keyboard_event(const Host& host, InputShared& input, const KeyEvent& event, platform::Hwnd foreground,
                          bool first_press) {
  (void)first_press;
  HookCallbackScope in_hook;
  auto locked = try_lock_host_state(*host.shared);
  if (!locked) {
    input.resync_requested.store(true);
    input.resync_waker.notify();
    note_host_busy(*host.shared, input, input.stats.keyboard_busy);
    return false;
  }
  HostState& host_state = **locked;
  auto* state = host_state.parts.find<InputState>();
  if (state == nullptr) return false;
  (void)resync_input_state(input, host_state, *host.shared->desktop->input, false);
  const bool known = event.key < state->keys_down.size();
  const bool repeat = event.down && known && state->keys_down[event.key];
  bool swallow = false;
  if (state->session_keys) swallow = state->session_keys(host_state, event, foreground, repeat);
  if (known) state->keys_down[event.key] = event.down;
  return swallow;
}

}  // namespace vantrell
