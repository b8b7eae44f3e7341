#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ui/framework/geometry.h"
#include "ui/framework/input_event.h"

class QImage;

namespace vantrell::ui {

enum class WindowKind : uint8_t { Normal, PopUp };

// How a window opens. Sizes and positions are logical pixels.
struct WindowOptions {
  // Screen bounds; without them the window is centred on the primary display
  // at `default_size`.
  std::optional<Bounds> bounds;
  Size default_size{400, 600};
  Size min_size{0, 0};
  // False: the window draws its own title bar (no system caption).
  bool titlebar = true;
  bool show = true;
  bool focus = true;
  WindowKind kind = WindowKind::Normal;
  bool is_movable = true;
  bool is_resizable = true;
  bool is_minimizable = true;
  std::string title;
};

// What the desktop window reports to the framework window bound to it.
struct HostedWindowEvents {
  std::function<void()> resized;          // bounds or scale factor changed
  std::function<void(bool)> activation;   // became active (true) or inactive
  std::function<bool()> close_requested;  // false keeps the window open
  // Keys, buttons, pointer moves and wheel turns (client points, logical
  // pixels); true when the window took the event.
  std::function<bool(const InputEvent&)> input;
  // Characters typed apart from key events.
  std::function<bool(std::string_view)> typed_text;
};

// One desktop window as the framework sees it. The desktop window is the
// truth for the rectangle, visibility, activation and scale.
class HostedWindow {
 public:
  virtual ~HostedWindow() = default;
  // The window's handle on the desktop (a simulated window handle).
  virtual uint64_t native_handle() const = 0;
  // Screen bounds of the client area, logical pixels.
  virtual Bounds bounds() const = 0;
  virtual float scale_factor() const = 0;
  virtual void set_title(const std::string& title) = 0;
  virtual void set_bounds(const Bounds& bounds) = 0;
  virtual void show(bool focus) = 0;
  virtual void hide() = 0;
  virtual bool is_visible() const = 0;
  virtual void activate() = 0;
  virtual bool is_active() const = 0;
  // Shows a frame's pixels (device pixels at scale_factor()).
  virtual void present(const QImage& frame) = 0;
  // Whether present() shows pixels anywhere (the window skips rasterising
  // frames nobody sees).
  virtual bool presents() const = 0;
  // Destroys the desktop window.
  virtual void destroy() = 0;
};

// Makes desktop windows for framework windows.
class WindowHost {
 public:
  virtual ~WindowHost() = default;
  virtual std::unique_ptr<HostedWindow> create_window(const WindowOptions& options, HostedWindowEvents events) = 0;
  // Ends the event loop of the UI thread, when one runs.
  virtual void quit() = 0;
};

}  // namespace vantrell::ui
