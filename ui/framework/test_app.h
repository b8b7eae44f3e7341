#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "core/base/error.h"
#include "ui/framework/app.h"
#include "ui/framework/headless_window_host.h"
#include "ui/framework/input_event.h"
#include "ui/framework/pixel_commands.h"  // tests read the glyphs and images a frame paints
#include "ui/framework/window.h"

// The headless test platform: offscreen Qt, a deterministic dispatcher and a
// manual clock. Tests open windows, let queued work run, move time, move the
// pointer, and inspect or photograph the last frame.
namespace vantrell::ui {

// Creates the process's QGuiApplication on the offscreen platform (once).
void ensure_gui_application();

class TestAppContext {
 public:
  explicit TestAppContext(std::shared_ptr<WindowHost> host = nullptr);
  ~TestAppContext();

  App& app() { return *app_; }
  TestDispatcher& dispatcher() { return dispatcher_; }
  ManualClock& clock() { return dispatcher_.manual_clock(); }
  // The host when the context made its own headless one.
  HeadlessWindowHost* headless_host() { return headless_; }

  // Opens a window whose root view is made by `build(window, app)` and draws
  // its first frame.
  template <class V, class F>
  Window& open_window(const WindowOptions& options, F&& build) {
    Window& w = app_->open_window<V>(options, std::forward<F>(build));
    run_until_parked();
    return w;
  }

  std::size_t run_until_parked() { return dispatcher_.run_until_parked(); }
  void advance_clock(Nanos duration) { dispatcher_.advance_clock(duration); }
  void simulate_mouse_move(Window& window, Point position);

  // Input, each followed by run_until_parked (so the frames it causes are
  // drawn). Keystrokes are separated by spaces ("ctrl-f down enter"); each
  // is a key down and up, and keys that type carry their text ("a", "shift-a"
  // types "A", "space" types " "). An unreadable keystroke types nothing
  // and gives the error.
  Status simulate_keystrokes(Window& window, std::string_view keystrokes);
  // Types text into the focused field, one character after another.
  void simulate_input(Window& window, std::string_view text);
  void simulate_event(Window& window, const InputEvent& event);
  void simulate_mouse_down(Window& window, Point position, MouseButton button = MouseButton::Left,
                           Modifiers modifiers = {});
  void simulate_mouse_up(Window& window, Point position, MouseButton button = MouseButton::Left,
                         Modifiers modifiers = {});
  // Move, press and release at `position`.
  void simulate_click(Window& window, Point position, Modifiers modifiers = {});
  // The same at the centre of the element with `id` in the last frame;
  // false when there is none.
  bool simulate_click(Window& window, std::string_view id, Modifiers modifiers = {});
  void simulate_wheel(Window& window, Point position, ScrollDelta delta, Modifiers modifiers = {});

  // Replays the window's last frame into a PNG at `path`.
  Status save_screenshot(const Window& window, const std::filesystem::path& path) const;
  // Where tests write screenshots: $VANTRELL_SCREENSHOT_DIR, else a folder
  // under the system's temporary directory.
  static std::filesystem::path screenshot_dir();

 private:
  TestDispatcher dispatcher_;
  HeadlessWindowHost* headless_ = nullptr;
  std::unique_ptr<App> app_;
};

}  // namespace vantrell::ui
