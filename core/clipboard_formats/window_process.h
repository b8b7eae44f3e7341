#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/desktop_types.h"

namespace vantrell::platform {
class WindowSystem;
class Processes;
}  // namespace vantrell::platform

// What a window tells about the program behind it.
namespace vantrell {

struct WindowProcessInfo {
  // The file name of the process image ("WeChat.exe"), in the letter case the
  // system reports; empty when it cannot be read.
  std::string exe_name;
  // The window's class name, at most 256 UTF-16 units; empty when it cannot
  // be read.
  std::string class_name;

  friend bool operator==(const WindowProcessInfo&, const WindowProcessInfo&) = default;
};

// Never fails: what cannot be read stays empty.
WindowProcessInfo window_process_info(platform::WindowSystem& windows, platform::Processes& processes,
                                      platform::Hwnd window);

// The taskbar and task-switcher windows of the shell (explorer.exe), never a
// useful target for input.
bool is_taskbar_window(std::string_view exe_name, std::string_view class_name);

// Whether the window could receive input after a user action: activatable,
// visible, with a visible root that is not the taskbar. The root comes back
// in any case (null for a window that fails the first test).
std::pair<bool, platform::Hwnd> is_target_candidate(platform::WindowSystem& windows, platform::Processes& processes,
                                                    platform::Hwnd window);

// The windows the active-window tracking saw come to the front: the last one
// its hook reported and the recent ones, newest first.
struct ForegroundHistory {
  platform::Hwnd last_event_window = 0;
  std::vector<platform::Hwnd> recent;
};
// Called only when it is needed; the tracker copies its state under its lock.
using ForegroundHistorySource = std::function<ForegroundHistory()>;

// The window a user action concerns: a window that never activates is its
// own target; otherwise its root, unless that is the taskbar, in which case
// the last foreground window, the recent ones and then the top-level windows
// of other processes are tried in turn (the taskbar itself when none fits).
platform::Hwnd resolve_target_window(platform::WindowSystem& windows, platform::Processes& processes,
                                     platform::Hwnd window, const ForegroundHistorySource& history);

// The normalised executable name of the foreground window's target, letter
// case kept; empty when there is no foreground window or it never activates.
std::string foreground_process_name(platform::WindowSystem& windows, platform::Processes& processes,
                                    const ForegroundHistorySource& history);

// The point lies inside the visible window's rectangle (right and bottom
// edges excluded) and no other top-level window covers it.
bool is_point_over_window(platform::WindowSystem& windows, platform::Hwnd window, platform::Point point);

}  // namespace vantrell
