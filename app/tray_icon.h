#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/desktop_types.h"

namespace vantrell::platform {
class WindowSystem;
class Messages;
class Tray;
class SystemFacts;
}  // namespace vantrell::platform

// The notification-area icon: a thread of its own ("vantrell-drav-tray")
// owns a hidden window and the icon, shows or hides the icon as the user's
// preference changes (checked every second), keeps its tooltip in the UI
// language, puts it back when the task bar restarts, opens the history
// window on a left click and the tray menu on a right click.
namespace vantrell::app {

inline constexpr std::uint32_t kTrayCallbackMessage = 0x813D;
inline constexpr char kTrayWindowClass[] = "VantrellDrav.Tray";
inline constexpr char kTrayWindowTitle[] = "Vantrell DRAV tray";
inline constexpr char kTrayThreadName[] = "vantrell-drav-tray";

// What the tray asks of the core host.
class TrayHost {
 public:
  virtual ~TrayHost() = default;
  // The configured UI language: 0 follow the system, 1 Chinese, 2 English.
  virtual std::uint8_t current_ui_language() = 0;
  // Whether the notification-area icon is wanted.
  virtual bool tray_icon_preference() = 0;
  virtual void show_clipboard_window() = 0;
  // Shows the tray menu and runs the chosen command; an error text when it
  // fails.
  virtual std::optional<std::string> show_tray_menu(platform::Hwnd tray_window) = 0;
};

struct TrayIo {
  std::shared_ptr<platform::WindowSystem> windows;
  std::shared_ptr<platform::Messages> messages;
  std::shared_ptr<platform::Tray> tray;
  std::shared_ptr<platform::SystemFacts> system;
  // Lines for the standard error stream.
  std::function<void(std::string_view)> err;
};

// The tooltip for the effective UI language.
std::string tray_tooltip_text();

// The running tray thread; dropping it closes the tray window and joins the
// thread.
class TrayHandle {
 public:
  TrayHandle(std::thread thread, platform::Hwnd window, std::uint32_t thread_id, TrayIo io);
  ~TrayHandle();
  TrayHandle(const TrayHandle&) = delete;
  TrayHandle& operator=(const TrayHandle&) = delete;

  platform::Hwnd window() const { return window_; }
  std::uint32_t thread_id() const { return thread_id_; }

 private:
  std::thread thread_;
  platform::Hwnd window_;
  std::uint32_t thread_id_;
  TrayIo io_;
};

// Starts the tray thread and waits for its start-up; the error text of a
// failed start.
std::expected<std::unique_ptr<TrayHandle>, std::string> start_tray_thread(std::shared_ptr<TrayHost> host,
                                                                         TrayIo io);

}  // namespace vantrell::app
