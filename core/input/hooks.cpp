#include "core/input/hooks.h"

#include <optional>

#include "core/base/log.h"
#include "core/base/named_thread.h"
#include "core/host/open_host.h"
#include "core/host/runtime_modes.h"
#include "core/input/active_window.h"
#include "core/input/hotkey_settings.h"
#include "core/input/input_routing.h"
#include "core/paste/paste_keys.h"
#include "platform/hooks.h"
#include "platform/input.h"
#include "platform/last_error.h"
#include "platform/messages.h"
#include "platform/win32_error.h"
#include "platform/window_system.h"

namespace vantrell {
namespace {

log::Logger& hooks_log() { return log::target("vantrell_core::hooks"); }

// What the hook procedures reach: they get no user pointer from the system.
struct HookContext {
  std::mutex slot_mutex;
  // The host, held weakly so that the hooks never keep it alive.
  bool filled = false;
  std::weak_ptr<HostShared> shared;
  std::weak_ptr<HostCells> cells;
  std::uint16_t api_port = 0;
  std::shared_ptr<InputShared> input;
  std::atomic<bool> missed_input{false};
  std::atomic<std::uint64_t> missed_count{0};
  std::atomic<std::uint32_t> thread_id{0};
  std::atomic<std::uint64_t> clock_origin_ns{0};
  Clock* clock = nullptr;
};

HookContext& hook_context() {
  static HookContext context;
  return context;
}

thread_local int t_hook_depth = 0;
thread_local const platform::Desktop* t_desktop = nullptr;
thread_local platform::HookHandle t_keyboard_hook = 0;
thread_local platform::HookHandle t_mouse_hook = 0;

bool is_key_message(std::uint64_t message) {
  return message == platform::kWmKeyDown || message == platform::kWmKeyUp || message == platform::kWmSysKeyDown ||
         message == platform::kWmSysKeyUp;
}

bool is_watched_mouse_message(std::uint64_t message) {
  switch (message) {
    case platform::kWmLButtonDown:
    case platform::kWmLButtonUp:
    case platform::kWmRButtonDown:
    case platform::kWmRButtonUp:
    case platform::kWmMouseWheel:
    case platform::kWmXButtonDown:
    case platform::kWmXButtonUp:
    case platform::kWmMouseHWheel:
      return true;
    default:
      return false;
  }
}

int shortcut_index(std::uint32_t vk) {
  switch (vk) {
    case 'A': return 0;
    case 'C': return 1;
    case 'P': return 2;
    default: return -1;
  }
}

// The host clone of the slot, tried once. None: pass the event on (the slot
// was busy, which is counted, or is empty).
std::optional<Host> try_slot_host(HookContext& context) {
  std::unique_lock lock(context.slot_mutex, std::try_to_lock);
  if (!lock.owns_lock()) {
    context.missed_input.store(true);
    context.missed_count.fetch_add(1);
    if (context.input) context.input->resync_waker.notify();
    return std::nullopt;
  }
  if (!context.filled) return std::nullopt;
  std::optional<Host> host = upgrade_host(context.shared, context.cells, context.api_port);
  lock.unlock();
  if (!host) return std::nullopt;
  if (context.missed_input.exchange(false)) {
    context.input->resync_requested.store(true);
    context.input->resync_waker.notify();
  }
  return host;
}

bool key_down_now(platform::Input& input, std::int32_t vk) { return (input.async_key_state(vk) & 0x8000) != 0; }

void reinstall_mouse_hook(platform::Hooks& hooks) {
  if (t_mouse_hook == 0) return;
  const platform::HookHandle fresh = hooks.set_windows_hook(platform::kWhMouseLl, mouse_hook_proc);
  if (fresh == 0) {
    hooks_log().warn("Could not prioritize the quick-paste mouse hook; keeping the existing hook: {}",
                     platform::win32_error_text(platform::last_error()));
    return;
  }
  const platform::HookHandle old = std::exchange(t_mouse_hook, fresh);
  if (!hooks.unhook_windows_hook(old)) {
    hooks_log().warn("Could not remove the previous mouse hook: {}", platform::win32_error_text(platform::last_error()));
  }
}

void reset_sessions_on_foreground_change(platform::Hwnd window) {
  // The keyboard sessions that bind to a foreground window check the window
  // and the activation epoch here; none of them is bound yet in this build
  // of the input subsystem, so only the host's availability is accounted.
  (void)window;
  HookCallbackScope in_hook;
  auto host = try_slot_host(hook_context());
  if (!host) return;
  auto locked = try_lock_host_state(*host->shared);
  if (!locked) {
    InputShared& input = *hook_context().input;
    input.resync_requested.store(true);
    input.resync_waker.notify();
    note_host_busy(*host->shared, input, input.stats.foreground_busy);
  }
}

std::atomic<bool> g_foreground_changed{false};

void wake_foreground_watcher() { g_foreground_changed.store(true); }

void hook_thread_body(std::shared_ptr<const platform::Desktop> desktop,
                      std::shared_ptr<std::atomic<std::uint8_t>> running) {
  HookContext& context = hook_context();
  auto& messages = *desktop->messages;
  auto& hooks = *desktop->hooks;
  t_desktop = desktop.get();
  platform::Msg msg;
  (void)messages.peek_message(msg, 0, 0, 0, platform::kPmNoRemove);  // creates the queue
  context.thread_id.store(messages.current_thread_id());

  t_keyboard_hook = hooks.set_windows_hook(platform::kWhKeyboardLl, keyboard_hook_proc);
  if (t_keyboard_hook == 0) {
    // Without it the history window's fake focus never takes a key.
    hooks_log().warn("Could not install the low-level keyboard hook: {}",
                     platform::win32_error_text(platform::last_error()));
  }
  t_mouse_hook = hooks.set_windows_hook(platform::kWhMouseLl, mouse_hook_proc);
  if (t_mouse_hook == 0) {
    hooks_log().warn("Could not install the low-level mouse hook: {}",
                     platform::win32_error_text(platform::last_error()));
  }
  ActiveWindowTracker& tracker = active_window_tracker();
  const std::vector<platform::HookHandle> event_hooks = install_foreground_event_hooks(hooks, tracker);
  tracker.set_foreground_callback(reset_sessions_on_foreground_change);
  tracker.set_wake_callback(wake_foreground_watcher);

  while (running->load() == 1) {
    const std::int32_t got = messages.get_message(msg, 0, 0, 0);
    if (got <= 0) break;
    if (msg.hwnd == 0 && msg.message == kMouseHookPriorityMessage) {
      reinstall_mouse_hook(hooks);
      continue;
    }
    messages.translate_message(msg);
    messages.dispatch_message(msg);
  }

  context.thread_id.store(0);
  tracker.set_foreground_callback({});
  tracker.set_wake_callback({});
  for (platform::HookHandle handle : event_hooks) (void)hooks.unhook_win_event(handle);
  if (t_keyboard_hook != 0) (void)hooks.unhook_windows_hook(std::exchange(t_keyboard_hook, 0));
  if (t_mouse_hook != 0) (void)hooks.unhook_windows_hook(std::exchange(t_mouse_hook, 0));
  t_desktop = nullptr;
}

}  // namespace

bool take_foreground_changed() { return g_foreground_changed.exchange(false); }
void mark_foreground_changed() { g_foreground_changed.store(true); }

HookCallbackScope::HookCallbackScope() { ++t_hook_depth; }
HookCallbackScope::~HookCallbackScope() { --t_hook_depth; }
int hook_callback_depth() { return t_hook_depth; }

std::uint64_t missed_input_count() { return hook_context().missed_count.load(); }

void note_host_busy(const HostShared& shared, InputShared& input, std::atomic<std::uint64_t>& counter) {
  counter.fetch_add(1);
  const auto holder = shared.lock.holder();
  if (!holder) return;
  InputHookStats& stats = input.stats;
  if (holder->held_for_us >= stats.longest_busy_wait_us.load()) {
    stats.longest_busy_wait_us.store(holder->held_for_us);
    stats.longest_busy_site.store(holder->site);
  }
}

LowLevelHooks start_low_level_hooks(const Host& host) {
  LowLevelHooks hooks{std::make_shared<std::atomic<std::uint8_t>>(1), {}, host.shared->desktop};
  if (is_headless_mode(host)) return hooks;
  HookContext& context = hook_context();
  {
    std::lock_guard lock(context.slot_mutex);
    if (context.filled) return hooks;  // the hooks exist already
    std::shared_ptr<InputShared> input;
    {
      auto locked = lock_host_state(*host.shared);
      if (auto* state = locked->parts.find<InputState>()) input = state->shared;
    }
    if (!input) return hooks;  // no input state registered with this host
    context.input = std::move(input);
    context.filled = true;
    context.shared = host.shared;
    context.cells = host.cells;
    context.api_port = host.api_port;
    context.clock = &host.shared->clock;
    context.clock_origin_ns.store(static_cast<std::uint64_t>(host.shared->clock.steady_now().time_since_epoch().count()));
  }
  try {
    hooks.thread = spawn_named_thread(kHooksThreadName, [desktop = host.shared->desktop, running = hooks.running] {
      hook_thread_body(desktop, running);
    });
  } catch (const std::system_error&) {
    // Without the thread there are simply no hooks.
  }
  return hooks;
}

void stop_low_level_hooks(LowLevelHooks& hooks) {
  if (!hooks.thread.joinable()) return;
  HookContext& context = hook_context();
  hooks.running->store(0);
  if (hooks.thread.get_id() == std::this_thread::get_id()) {
    hooks.thread.detach();  // the host's last handle went on the hook thread itself
    return;
  }
  // The thread may not have published its id yet: keep asking until it ends.
  auto& messages = *hooks.desktop->messages;
  while (true) {
    const std::uint32_t id = context.thread_id.load();
    if (id != 0 && messages.post_thread_message(id, platform::kWmQuit, 0, 0)) break;
    std::this_thread::yield();
  }
  hooks.thread.join();
  std::lock_guard lock(context.slot_mutex);
  context.filled = false;
  context.shared.reset();
  context.cells.reset();
  context.input.reset();
  context.missed_input.store(false);
}

void post_mouse_hook_priority(const platform::Desktop& desktop) {
  const std::uint32_t id = hook_context().thread_id.load();
  if (id != 0) (void)desktop.messages->post_thread_message(id, kMouseHookPriorityMessage, 0, 0);
}

std::int64_t keyboard_hook_proc(std::int32_t code, std::uint64_t wparam, std::int64_t lparam) {
  const auto pass = [&] { return t_desktop->hooks->call_next_hook(t_keyboard_hook, code, wparam, lparam); };
  HookContext& context = hook_context();
  if (code < 0 || lparam == 0 || !is_key_message(wparam) || !context.input) return pass();
  const platform::KeyboardHookData& data = *platform::keyboard_hook_data(lparam);
  // The program's own keys.
  if ((data.flags & platform::kLlkhfInjected) != 0 && data.extra_info == injected_input_tag()) return pass();

  platform::Input& keys = *t_desktop->input;
  KeyEvent event;
  if (context.clock != nullptr) {
    const auto now = static_cast<std::uint64_t>(context.clock->steady_now().time_since_epoch().count());
    event.time = (now - context.clock_origin_ns.load()) / 1'000'000;
  }
  event.key = data.vk;
  event.down = wparam == platform::kWmKeyDown || wparam == platform::kWmSysKeyDown;
  event.alt = key_down_now(keys, platform::kVkMenu);
  event.ctrl = key_down_now(keys, platform::kVkControl);
  event.shift = key_down_now(keys, platform::kVkShift);
  event.win = key_down_now(keys, platform::kVkLWin) || key_down_now(keys, platform::kVkRWin);

  bool first_press = false;
  if (const int index = shortcut_index(data.vk); index >= 0) {
    std::atomic<std::uint8_t>& state = context.input->shortcut_keys[static_cast<std::size_t>(index)];
    if (event.down) {
      const std::uint8_t before = state.fetch_or(1);
      if ((before & 2) != 0) return 1;  // a repeat of a claimed shortcut
      first_press = before == 0;
    } else if ((state.exchange(0) & 2) != 0) {
      return 1;  // the release of a claimed shortcut
    }
  }

  auto host = try_slot_host(context);
  if (!host) return pass();
  if (route_keyboard_event(*host, *context.input, event, t_desktop->windows->foreground_window(), first_press)) {
    return 1;
  }
  return pass();
}

std::int64_t mouse_hook_proc(std::int32_t code, std::uint64_t wparam, std::int64_t lparam) {
  const auto pass = [&] { return t_desktop->hooks->call_next_hook(t_mouse_hook, code, wparam, lparam); };
  HookContext& context = hook_context();
  if (code < 0 || lparam == 0 || !is_watched_mouse_message(wparam) || !context.input) return pass();
  auto host = try_slot_host(context);
  if (!host) return pass();
  HookCallbackScope in_hook;
  InputShared& input = *context.input;
  auto locked = try_lock_host_state(*host->shared);
  if (!locked) {
    input.resync_requested.store(true);
    input.resync_waker.notify();
    note_host_busy(*host->shared, input, input.stats.mouse_busy);
    return pass();
  }
  (void)resync_input_state(input, **locked, *t_desktop->input, false);
  const bool press = wparam == platform::kWmLButtonDown || wparam == platform::kWmRButtonDown ||
                     wparam == platform::kWmXButtonDown;
  if (press) {
    auto* state = (*locked)->parts.find<InputState>();
    if (state != nullptr && state->session_mouse_press) {
      const platform::Point at = platform::mouse_hook_data(lparam)->pt;
      state->session_mouse_press(**locked, at.x, at.y);
    }
  }
  // The quick-paste gesture and the click-outside rules decide here once
  // they are part of the routing; until then every button passes.
  return pass();
}

bool apply_pending_input_resync(const Host& host) {
  std::shared_ptr<InputShared> input;
  HookContext& context = hook_context();
  auto locked = lock_host_state(*host.shared);
  if (auto* state = locked->parts.find<InputState>()) input = state->shared;
  if (!input) return true;
  // The missed-input flag belongs to the process's one hooked host.
  if (context.missed_input.exchange(false)) input->resync_requested.store(true);
  if (!input->resync_requested.load()) return true;
  return resync_input_state(*input, *locked, *host.shared->desktop->input, is_headless_mode(host));
}

bool resync_input_state(InputShared& shared, HostState& host_state, platform::Input& keys, bool headless) {
  if (!shared.resync_requested.exchange(false)) return true;
  auto* state = host_state.parts.find<InputState>();
  if (state == nullptr) return true;
  if (state->reset_session_keys) state->reset_session_keys(host_state);
  state->keys_down.reset();
  state->popup_esc_latch = false;
  state->quick_paste_esc_latch = false;
  state->right_cancel_latch = false;
  state->caps_layer_latch = false;
  state->type_trigger = {};
  ++state->input_activity;
  ++state->routing_reset_count;

  QuickPasteKeyTracker& tracker = state->quick_paste_keys;
  const bool open = tracker.phase == KeyTrackerPhase::Open;
  const bool armed = state->qp_armed_button.has_value();
  const bool survives = open && !armed && !headless && modifiers_held(tracker, keys);
  if (open || armed) {
    if (survives) shared.stats.resync_kept.fetch_add(1);
    else shared.stats.resync_dropped.fetch_add(1);
  }
  if (survives) {
    reset_key_tracking(tracker);
    tracker.phase = KeyTrackerPhase::Open;
  } else {
    tracker = new_key_tracker(tracker.trigger_key, tracker.ctrl, tracker.alt, tracker.shift, tracker.win);
    state->keyboard_trigger_held = false;
  }
  state->qp_armed_button.reset();
  state->qp_opened = false;
  state->qp_cancelled = false;
  state->qp_swallow_release = false;
  return survives;
}

}  // namespace vantrell
