#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/desktop.h"
#include "platform/hooks.h"

// The windows that were in front, for the whole process: one history fed by
// the system's foreground events, one fed by the host with paste-target
// candidates, and the activation epoch that counts foreground changes.
namespace vantrell {

// A history of windows, newest first: no null, never the same window twice
// in a row, at most 100.
class WindowRing {
 public:
  static constexpr std::size_t kCapacity = 100;
  void push(platform::Hwnd window);
  std::vector<platform::Hwnd> list() const { return {entries_.begin(), entries_.end()}; }

 private:
  std::deque<platform::Hwnd> entries_;
};

class ActiveWindowTracker {
 public:
  // The system's event procedure: never waits for a lock.
  void on_event(std::uint32_t event, platform::Hwnd window);

  void remember_foreground_window(platform::Hwnd window);
  std::vector<platform::Hwnd> foreground_event_history();
  std::optional<platform::Hwnd> last_event_window();
  // The newest remembered window that still qualifies as a paste target:
  // not `exclude`, visible, of another process (or gone).
  std::optional<platform::Hwnd> recent_foreground_windows(platform::Hwnd exclude, platform::WindowSystem& windows,
                                                          std::uint32_t own_pid);
  std::uint64_t activation_epoch() const { return epoch_.load(); }

  void set_foreground_callback(std::function<void(platform::Hwnd)> callback);
  void set_wake_callback(std::function<void()> callback);

  // Held by tests to show that the event procedure does not wait.
  std::mutex& lock_for_tests() { return mutex_; }

 private:
  std::mutex mutex_;
  WindowRing event_history_;
  WindowRing remembered_;
  std::optional<platform::Hwnd> last_event_window_;
  std::atomic<std::uint64_t> epoch_{0};
  std::mutex foreground_mutex_;
  std::function<void(platform::Hwnd)> foreground_callback_;
  std::mutex wake_mutex_;
  std::function<void()> wake_callback_;
};

// The process's tracker.
ActiveWindowTracker& active_window_tracker();

// Installs the tracker's event procedure for foreground and minimize-end
// events on the calling thread's loop; the handles that were installed.
std::vector<platform::HookHandle> install_foreground_event_hooks(platform::Hooks& hooks,
                                                                 ActiveWindowTracker& tracker);

// Shorthands on the process's tracker.
void remember_foreground_window(platform::Hwnd window);
std::uint64_t activation_epoch();

}  // namespace vantrell
