#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/tray_icon.h"
#include "core/base/clock.h"
#include "core/base/error.h"

namespace vantrell::platform {
struct Desktop;
}

// The seam through which services built elsewhere reach the shell. Tests bind
// fakes; each service's own code binds its entry when it lands. An empty
// entry means the service does not exist yet and the shell does without it.
namespace vantrell::app {

// What the start-up sequence asks of the native host service.
struct NativeHostOptions {
  std::optional<std::string> data_root;  // a Windows path
  std::uint16_t api_port = 28965;
  bool headless = false;
  bool background = false;
  bool test_instance = false;
  bool shared_services = true;
  bool core_copy_acceptance = false;
};

// The running native host service: the core host and everything started
// beside it. Shut down once by the start-up sequence after the event loop.
class NativeHostService {
 public:
  virtual ~NativeHostService() = default;
  // Started as a test instance (or headless): no tray.
  virtual bool test_instance() const = 0;
  // Runs once; later calls do nothing.
  virtual void shutdown() = 0;
  // The configured UI language: 0 follow the system, 1 Chinese, 2 English.
  // A host without settings follows the system.
  virtual std::uint8_t current_ui_language() { return 0; }
};

// The window size in device-independent pixels; the history window's design
// tokens fill it once they exist.
struct WindowTokens {
  float width = 420;
  float height = 640;
};

// What the start-up sequence hands to the UI application.
struct LaunchContext {
  StartupOptions options;
  WindowTokens window;
  SteadyTime started_at{};
  std::shared_ptr<NativeHostService> host_service;  // null in fixture mode
};

struct ShellServices {
  // Opens the native host service (single instance, data root, port, host,
  // API). An error text beginning with "EXISTING_INSTANCE:" ends the start
  // quietly. The program binds the native host service; when empty (tests)
  // the shell holds the single instance itself and runs without an API.
  std::function<std::expected<std::shared_ptr<NativeHostService>, std::string>(const NativeHostOptions&)>
      open_native_host;
  // Creates the UI application, opens the root window and runs the event
  // loop until the application quits.
  std::function<Status(LaunchContext&)> run_application;
  // What the tray asks of the host. Empty until the host's window services
  // exist: the icon is then always wanted, the language follows the system,
  // a click does nothing and the menu opens nothing.
  std::function<std::shared_ptr<TrayHost>(NativeHostService&)> tray_host;
};

}  // namespace vantrell::app
