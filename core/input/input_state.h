#pragma once

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <source_location>
#include <string>
#include <vector>

#include "core/host/host.h"
#include "core/input/global_hotkey.h"
#include "core/input/host_hit_test.h"
#include "core/input/hotkey_status.h"
#include "core/input/quick_paste_key_tracker.h"
#include "core/input/routed_input.h"
#include "core/input/type_trigger.h"

// The input part of the host state, kept under the host lock, and the shared
// pieces beside it that are reached without the host lock: the hotkey
// listener's slot, the resync request and the hook pass-through counters.
namespace vantrell {

struct KeyEvent;

// Holds the hotkey listener; never held together with the host lock.
struct HotkeyListenerSlot {
  std::mutex mutex;
  std::optional<HotkeyListener> listener;
};

// Hook events that found the hook slot busy, for the whole process.
std::uint64_t missed_input_count();

// Counters of hook events passed through unseen because the host was busy.
struct InputHookStats {
  InputHookStats() : missed_input_base(missed_input_count()) {}

  std::atomic<std::uint64_t> keyboard_busy{0};
  std::atomic<std::uint64_t> mouse_busy{0};
  std::atomic<std::uint64_t> foreground_busy{0};
  std::atomic<std::uint64_t> keyboard_registry_busy{0};
  std::atomic<std::uint64_t> mouse_registry_busy{0};
  std::atomic<std::uint64_t> resync_kept{0};
  std::atomic<std::uint64_t> resync_dropped{0};
  std::atomic<std::uint64_t> dropped_commands{0};
  // The longest time the host lock's holder had held it when a hook found
  // it taken, and the holder's site.
  std::atomic<std::uint64_t> longest_busy_wait_us{0};
  std::atomic<std::source_location> longest_busy_site{};

  // Report bookkeeping: the process-wide missed-input count when the record
  // was made, a guard that is only ever tried, the tracked values at the
  // last report and its time.
  const std::uint64_t missed_input_base;
  std::atomic<bool> report_guard{false};
  std::array<std::uint64_t, 9> snapshot{};
  std::optional<SteadyTime> last_report;
};

// Shared by every clone of the host handle through the input state part.
struct InputShared {
  std::shared_ptr<HotkeyListenerSlot> listener_slot = std::make_shared<HotkeyListenerSlot>();
  // Input was missed: reset the input state before its next use.
  std::atomic<bool> resync_requested{false};
  // Wakes the input pump after input went by unseen.
  Notifier resync_waker;
  InputHookStats stats;
  // A, C and P: bit 0 the key is down, bit 1 its press was claimed as a
  // shortcut (repeats and the release are then swallowed).
  std::array<std::atomic<std::uint8_t>, 3> shortcut_keys{};
};

struct InputState {
  std::shared_ptr<InputShared> shared = std::make_shared<InputShared>();

  // Global hotkeys.
  std::vector<HotkeyStatusEntry> hotkey_status;
  bool quick_paste_hotkey_enabled = false;
  // The keyboard quick paste: its trigger chord and session; Alt with the key
  // left of 1 until the settings say otherwise.
  QuickPasteKeyTracker quick_paste_keys = new_key_tracker(192, false, true, false, false);
  bool keyboard_trigger_held = false;

  // The mouse gesture.
  MouseWheelTrigger qp_trigger_button = MouseWheelTrigger::Off;
  std::optional<MouseWheelTrigger> qp_armed_button;
  bool qp_opened = false;
  bool qp_cancelled = false;
  bool qp_swallow_release = false;

  // Keyboard routing.
  std::bitset<256> keys_down;
  bool popup_esc_latch = false;
  bool quick_paste_esc_latch = false;
  bool right_cancel_latch = false;
  bool caps_layer_latch = false;
  std::uint64_t input_activity = 0;
  TypeTriggerDetector type_trigger;
  // Verdicts on windows taken outside the hooks, for the hooks.
  std::vector<HitCacheEntry> hit_cache;

  // Left for the routing tick: routed quick-paste requests in arrival order,
  // menu sessions a hooked key closed, and a completed typed trigger.
  std::deque<RoutedQuickPasteRequest> input_command_queue;
  std::vector<std::string> pending_menu_removals;
  std::optional<PendingTypeTrigger> pending_type_trigger;
  // Counts every press of a side button or start of the Alt-key mode.
  std::uint64_t trigger_serial = 0;
  QuickPasteTriggerRecord trigger;
  AltChordRecord alt_chord;
  // Presses whose mouse-triggered overlay must not show.
  std::set<std::uint64_t> suppressed_presses;
  // Counts the resets of the input state.
  std::uint64_t routing_reset_count = 0;
  // Whether the quick-paste hotkey was still held when the last session
  // closed, and the sequential session noted when the press began.
  bool hotkey_held_at_close = false;
  bool fifo_active_at_press = false;

  // The native surfaces' keyboard sessions: offered every key event with the
  // host lock held (`repeat`: the key was down already); true swallows the
  // key. Never allocates for a key it passes on.
  std::function<bool(HostState&, const KeyEvent&, platform::Hwnd foreground, bool repeat)> session_keys;
  // Their reset when routing catches up after missed events.
  std::function<void(HostState&)> reset_session_keys;
  // A mouse button pressed at a screen point (the sessions that end on a
  // click elsewhere).
  std::function<void(HostState&, std::int32_t x, std::int32_t y)> session_mouse_press;
};

}  // namespace vantrell
