#include "ui/app/application.h"

#include <unistd.h>

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>

#include "core/base/clock.h"
#include "ui/framework/app.h"
#include "ui/framework/desktop_window_host.h"
#include "ui/framework/dispatcher.h"
#include "ui/framework/window.h"

namespace vantrell::ui {

Status run_ui_application(app::LaunchContext& context, const ApplicationIo& io) {
  if (QCoreApplication::instance() == nullptr) return fail(Error::other("The UI framework is not running."));
  QtDispatcher dispatcher(system_clock(), 2);
  auto host = std::make_shared<DesktopWindowHost>(io.root.windows, io.monitors, io.messages, true);
  int result = 0;
  {
    App app(dispatcher, host);
    // The desktop windows' messages for this thread.
    QTimer pump;
    QObject::connect(&pump, &QTimer::timeout, [&host] { host->pump(); });
    pump.start(10);

    std::unique_ptr<QSocketNotifier> termination;
    if (io.termination_fd >= 0) {
      termination = std::make_unique<QSocketNotifier>(io.termination_fd, QSocketNotifier::Read);
      QObject::connect(termination.get(), &QSocketNotifier::activated, [&app, fd = io.termination_fd] {
        char drained[16];
        while (::read(fd, drained, sizeof drained) > 0) {
        }
        exit_application(app, "Exit requested by termination signal");
      });
    }

    open_root_window(context, app, io.root);
    if (!app.quitting()) result = QGuiApplication::exec();
    pump.stop();
    termination.reset();
    host->pump();
  }
  if (result != 0) return fail(Error::other("The UI event loop ended with code " + std::to_string(result) + "."));
  return {};
}

}  // namespace vantrell::ui
