#include "core/input/active_window.h"

#include "platform/window_system.h"

namespace vantrell {

void WindowRing::push(platform::Hwnd window) {
  if (window == 0) return;
  if (!entries_.empty() && entries_.front() == window) return;
  if (entries_.size() >= kCapacity) entries_.pop_back();
  entries_.push_front(window);
}

void ActiveWindowTracker::on_event(std::uint32_t event, platform::Hwnd window) {
  const bool foreground = event == platform::kEventSystemForeground;
  if (!foreground && event != platform::kEventSystemMinimizeEnd) return;
  if (foreground) epoch_.fetch_add(1);
  if (std::unique_lock lock(mutex_, std::try_to_lock); lock.owns_lock()) {
    last_event_window_ = window;
    event_history_.push(window);
  }
  if (foreground) {
    std::unique_lock lock(foreground_mutex_, std::try_to_lock);
    if (lock.owns_lock() && foreground_callback_) {
      // Called outside the slot's lock; the hook thread is the only writer
      // and it does not change the slot while its own callback runs.
      auto& callback = foreground_callback_;
      lock.unlock();
      callback(window);
    }
  }
  std::unique_lock lock(wake_mutex_, std::try_to_lock);
  if (lock.owns_lock() && wake_callback_) {
    auto& callback = wake_callback_;
    lock.unlock();
    callback();
  }
}

void ActiveWindowTracker::remember_foreground_window(platform::Hwnd window) {
  std::lock_guard lock(mutex_);
  remembered_.push(window);
}

std::vector<platform::Hwnd> ActiveWindowTracker::foreground_event_history() {
  std::lock_guard lock(mutex_);
  return event_history_.list();
}

std::optional<platform::Hwnd> ActiveWindowTracker::last_event_window() {
  std::lock_guard lock(mutex_);
  return last_event_window_;
}

std::optional<platform::Hwnd> ActiveWindowTracker::recent_foreground_windows(platform::Hwnd exclude,
                                                                             platform::WindowSystem& windows,
                                                                             std::uint32_t own_pid) {
  std::vector<platform::Hwnd> candidates;
  {
    std::lock_guard lock(mutex_);
    candidates = remembered_.list();
  }
  for (platform::Hwnd window : candidates) {
    if (window == exclude || !windows.is_window_visible(window)) continue;
    const auto owner = windows.window_thread_process(window);
    if (owner.thread_id != 0 && owner.process_id == own_pid) continue;
    return window;
  }
  return std::nullopt;
}

void ActiveWindowTracker::set_foreground_callback(std::function<void(platform::Hwnd)> callback) {
  std::lock_guard lock(foreground_mutex_);
  foreground_callback_ = std::move(callback);
}

void ActiveWindowTracker::set_wake_callback(std::function<void()> callback) {
  std::lock_guard lock(wake_mutex_);
  wake_callback_ = std::move(callback);
}

ActiveWindowTracker& active_window_tracker() {
  static ActiveWindowTracker tracker;
  return tracker;
}

std::vector<platform::HookHandle> install_foreground_event_hooks(platform::Hooks& hooks,
                                                                 ActiveWindowTracker& tracker) {
  std::vector<platform::HookHandle> handles;
  const auto proc = [&tracker](platform::HookHandle, std::uint32_t event, platform::Hwnd window, std::int32_t,
                               std::int32_t, std::uint32_t, std::uint32_t) { tracker.on_event(event, window); };
  const std::uint32_t flags = platform::kWinEventOutOfContext | platform::kWinEventSkipOwnProcess;
  for (std::uint32_t event : {platform::kEventSystemForeground, platform::kEventSystemMinimizeEnd}) {
    if (auto handle = hooks.set_win_event_hook(event, event, proc, 0, 0, flags); handle != 0) handles.push_back(handle);
  }
  return handles;
}

void remember_foreground_window(platform::Hwnd window) { active_window_tracker().remember_foreground_window(window); }
std::uint64_t activation_epoch() { return active_window_tracker().activation_epoch(); }

}  // namespace vantrell
