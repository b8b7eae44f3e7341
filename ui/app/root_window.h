#pragma once

#include <memory>

#include "app/shell_services.h"

namespace vantrell::platform {
class FileSystem;
class WindowSystem;
class SystemFacts;
}  // namespace vantrell::platform

namespace vantrell::ui {

class App;
class Window;

inline constexpr std::string_view kLiveTitle = "Vantrell DRAV";
// The report's text while the root view is a placeholder.
inline constexpr std::string_view kNoHistoryViewText = "The root view is not the history view.";

struct RootWindowIo {
  std::shared_ptr<platform::FileSystem> fs;
  std::shared_ptr<platform::WindowSystem> windows;
  // The system's UI language, for the language follower.
  std::shared_ptr<platform::SystemFacts> system;
};

// Opens the one root window of the process (hidden in live mode, then shown
// unless --background), with a placeholder view where the history view will
// stand, the exit rules and, for diagnostic runs, the QA report task. Records
// the root window's start-up phases.
Window& open_root_window(app::LaunchContext& context, App& app, const RootWindowIo& io);

// Live mode: once a second, reads the configured UI language from the host
// into the process-wide cells and redraws every window when the effective
// language changed. Ends with the application.
void follow_ui_language(App& app, std::shared_ptr<app::NativeHostService> host,
                        std::shared_ptr<platform::SystemFacts> system, std::uint8_t last);

// Logs a shell exit (warning under the lifecycle target) and quits.
void exit_application(App& app, std::string_view why);

}  // namespace vantrell::ui
