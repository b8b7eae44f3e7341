#pragma once

#include <memory>

#include "ui/framework/window_host.h"

namespace vantrell::platform {
class WindowSystem;
class Monitors;
class Messages;
}  // namespace vantrell::platform

namespace vantrell::ui {

// Binds framework windows to windows of the desktop's window system (the
// simulated desktop in tests and on this host): the desktop window holds the
// rectangle, styles, owner, Z order, visibility, activation and DPI; its
// window procedure reports size, activation, DPI, close requests and pointer
// moves back to the framework window. With `present_on_screen`, frames are
// also shown in a Qt window that follows the desktop window.
class DesktopWindowHost final : public WindowHost {
 public:
  DesktopWindowHost(std::shared_ptr<platform::WindowSystem> windows, std::shared_ptr<platform::Monitors> monitors,
                    std::shared_ptr<platform::Messages> messages, bool present_on_screen = false);
  ~DesktopWindowHost() override;

  std::unique_ptr<HostedWindow> create_window(const WindowOptions& options, HostedWindowEvents events) override;
  void quit() override;
  // Handles the messages waiting in the UI thread's queue; returns how many.
  std::size_t pump();

  // The class name of framework windows on the desktop.
  static constexpr const char* kWindowClass = "VantrellUiWindow";

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace vantrell::ui
