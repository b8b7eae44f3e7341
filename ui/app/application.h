#pragma once

#include "app/shell_services.h"
#include "core/base/error.h"
#include "ui/app/root_window.h"

namespace vantrell::platform {
class Monitors;
class Messages;
}  // namespace vantrell::platform

namespace vantrell::ui {

struct ApplicationIo {
  RootWindowIo root;
  std::shared_ptr<platform::Monitors> monitors;
  std::shared_ptr<platform::Messages> messages;
  // The reading end of the termination-signal pipe (-1: none).
  int termination_fd = -1;
};

// Creates the UI application on the running Qt application, opens the root
// window and runs the event loop until the application quits (the exit
// rules, the QA timer, or SIGINT/SIGTERM).
Status run_ui_application(app::LaunchContext& context, const ApplicationIo& io);

}  // namespace vantrell::ui
