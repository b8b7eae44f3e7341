#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "core/host/host.h"
#include "core/input/input_state.h"

// The thread that owns the low-level keyboard and mouse hooks and the active
// window tracker's event hooks, and the shell of the hook procedures. A hook
// procedure never waits: it only tries the host slot and the host lock, and
// an event that finds the host busy goes on unchanged, is counted, and makes
// the next user of the input state reset it first.
namespace vantrell {

inline constexpr char kHooksThreadName[] = "vantrell-ll-hooks";

// One key event as the keyboard hook hands it to routing.
struct KeyEvent {
  std::uint64_t time = 0;  // milliseconds since the input clock
  std::uint32_t key = 0;
  bool down = false;
  bool alt = false;
  bool ctrl = false;
  bool shift = false;
  bool win = false;
};

// The running hook thread; `stop_low_level_hooks` ends it in order and frees
// the hook slot for a later start.
struct LowLevelHooks {
  std::shared_ptr<std::atomic<std::uint8_t>> running;
  std::thread thread;
  std::shared_ptr<const platform::Desktop> desktop;
};

// Starts the thread once per process; a second start while the slot is
// filled, and any start in headless mode, starts nothing.
LowLevelHooks start_low_level_hooks(const Host& host);
void stop_low_level_hooks(LowLevelHooks& hooks);

// The hook procedures, as the system calls them on the hook thread.
std::int64_t keyboard_hook_proc(std::int32_t code, std::uint64_t wparam, std::int64_t lparam);
std::int64_t mouse_hook_proc(std::int32_t code, std::uint64_t wparam, std::int64_t lparam);

// Asks the hook thread, when it runs, to put its mouse hook on top.
void post_mouse_hook_priority(const platform::Desktop& desktop);

// Whether a hook callback of this subsystem is running on this thread: locks
// that callbacks meet are then only tried.
int hook_callback_depth();

// Counts a hook event that found the host lock taken, with the holder.
void note_host_busy(const HostShared& shared, InputShared& input, std::atomic<std::uint64_t>& counter);

// Runs a pending resync under the host lock (waiting); true when there was
// nothing to resync or an open keyboard quick-paste session was kept.
bool apply_pending_input_resync(const Host& host);
// Resets the input state when a resync was requested; same answer.
bool resync_input_state(InputShared& shared, HostState& state, platform::Input& input, bool headless);

// The foreground-changed flag the foreground event hook sets: read and
// cleared at once by the clipboard window's poll.
bool take_foreground_changed();
void mark_foreground_changed();

// Raises the in-hook depth for its lifetime.
class HookCallbackScope {
 public:
  HookCallbackScope();
  ~HookCallbackScope();
  HookCallbackScope(const HookCallbackScope&) = delete;
  HookCallbackScope& operator=(const HookCallbackScope&) = delete;
};

}  // namespace vantrell
