#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/desktop_types.h"

// The windows whose captions the UI draws itself: a process-wide registry of
// subclassed top-level windows with their move-loop and activation flags,
// the window procedure installed into them (resize borders, caption drags
// through the system move loop, no maximise on a double click, no system
// menu) and the lookups that the hide policy and the input routing make,
// which never wait for the registry inside an input hook.
namespace vantrell {

// What the subclass uses of the desktop; `headless` makes it do nothing.
struct CaptionDesktop {
  std::shared_ptr<platform::WindowSystem> windows;
  std::shared_ptr<platform::Messages> messages;
  std::shared_ptr<platform::Monitors> monitors;
  std::shared_ptr<platform::Input> input;
  bool headless = false;
};
CaptionDesktop caption_desktop(const platform::Desktop& desktop, bool headless);

// Told whether a caption drag or a move/size loop is running.
using CaptionStateListener = std::function<void(bool moving)>;

bool install_caption_subclass(const CaptionDesktop& desktop, platform::Hwnd window);
bool set_caption_state_listener(platform::Hwnd window, CaptionStateListener listener);
void set_caption_moving_state(platform::Hwnd window, bool moving);

// The window is in its move or size loop (also true when asked from an input
// hook while the registry is busy).
bool lookup_subclassed_window(platform::Hwnd window);
// Active, inactive, or none when unknown.
std::optional<bool> subclassed_window_active(platform::Hwnd window);

// Starts a system caption drag from a client point in logical pixels;
// whether it started, or the reason it cannot.
std::expected<bool, std::string> begin_caption_drag(const CaptionDesktop& desktop, platform::Hwnd window, double x,
                                                    double y, double scale);
std::expected<bool, std::string> begin_caption_drag_at_cursor(const CaptionDesktop& desktop, platform::Hwnd window);
std::expected<void, std::string> post_caption_mouse_down(const CaptionDesktop& desktop, platform::Hwnd window,
                                                         platform::Point screen);

// The flags a hook thread evaluates its policy with, installed for the
// length of one evaluation; the lookups then answer from it alone.
struct WindowFlagEntry {
  platform::Hwnd window = 0;
  std::optional<bool> active;
  bool in_move_loop = false;
};
class WindowFlagSnapshotScope {
 public:
  explicit WindowFlagSnapshotScope(std::vector<WindowFlagEntry> entries);
  ~WindowFlagSnapshotScope();
  WindowFlagSnapshotScope(const WindowFlagSnapshotScope&) = delete;
  WindowFlagSnapshotScope& operator=(const WindowFlagSnapshotScope&) = delete;

 private:
  std::optional<std::vector<WindowFlagEntry>> previous_;
};

// Marks the calling thread as running a low-level input hook callback.
class InputHookScope {
 public:
  InputHookScope();
  ~InputHookScope();
  InputHookScope(const InputHookScope&) = delete;
  InputHookScope& operator=(const InputHookScope&) = delete;
};
int input_hook_depth();

// Tests only: the registry's mutex, to show that hook lookups do not wait.
std::mutex& caption_registry_mutex_for_tests();

}  // namespace vantrell
