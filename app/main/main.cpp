// The vantrell program: the simulated desktop with the host's real
// cross-process services, the shell's start-up sequence and the Qt UI.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <QGuiApplication>

#include "app/host_assembly.h"
#include "app/native_host_service.h"
#include "app/process_main.h"
#include "app/runtime_stop.h"
#include "app/termination_signals.h"
#include "app/window_tray_host.h"
#include "core/base/clock.h"
#include "core/base/log.h"
#include "platform/fs.h"
#include "platform/system_facts.h"
#include "platform/sim/control_socket.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_session.h"
#include "platform/x11/x11_bridge.h"
#include "ui/app/application.h"

namespace {

void write_all(int fd, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// Without a display the same program runs on Qt's offscreen platform.
void choose_qt_platform() {
  const bool display = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
  if (!display && std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// A host path in LOCALAPPDATA becomes the Windows path the program spells.
void convert_host_paths(vantrell::platform::sim::SimDesktop& sim) {
  auto& environment = sim.desktop.system->environment();
  auto local = environment.get("LOCALAPPDATA");
  if (local && !local->empty() && local->front() == '/') {
    if (auto windows = sim.desktop.fs->windows_path_of_host(*local)) (void)environment.set("LOCALAPPDATA", *windows);
  }
}

}  // namespace

int main(int argc, char** argv) {
  choose_qt_platform();
  const int termination_fd = vantrell::app::install_termination_signals();
  std::vector<std::string> arguments(argv, argv + argc);

  auto sim = vantrell::platform::sim::make_host_desktop();
  convert_host_paths(sim);
  // The simulated desktop's control socket, for driving the running program
  // from outside (tools/simdesk); only when VANTRELL_SIM_CONTROL names one.
  std::unique_ptr<vantrell::platform::sim::ControlSocket> control;
  if (auto path = vantrell::platform::sim::sim_control_path({}, sim.desktop.system->environment().get(
                                                                      "VANTRELL_SIM_CONTROL"))) {
    auto started = vantrell::platform::sim::ControlSocket::start(*path, {sim.session, sim.dialogs, nullptr});
    if (started) {
      control = std::move(*started);
    } else {
      write_all(STDERR_FILENO, "Vantrell DRAV: simulated desktop control socket unavailable: " +
                                   started.error().message + "\n");
    }
  }
  // On an X11 session the simulated desktop follows the real one, unless the
  // simulation alone is asked for (VANTRELL_DESKTOP=sim) or this is a test
  // run (the test instance, a control socket).
  std::unique_ptr<vantrell::platform::x11::Bridge> x11_bridge;
  {
    auto& environment = sim.desktop.system->environment();
    bool test_instance = false;
    for (const std::string& a : arguments) test_instance = test_instance || a == "--test-instance";
    const auto choice = environment.get("VANTRELL_DESKTOP");
    const auto display = environment.get("DISPLAY");
    const bool sim_control = vantrell::platform::sim::sim_control_path({}, environment.get("VANTRELL_SIM_CONTROL")).has_value();
    if (vantrell::platform::x11::wants_x11_desktop(choice, display, test_instance || sim_control)) {
      auto started = vantrell::platform::x11::Bridge::start(sim);
      if (started) {
        x11_bridge = std::move(*started);
      } else {
        write_all(STDERR_FILENO, "Vantrell DRAV: the X11 desktop is unavailable (" + started.error().message +
                                     "); running on the simulated desktop\n");
      }
    }
  }
  int qt_argc = 1;
  char* qt_argv[] = {argv[0], nullptr};
  std::unique_ptr<QGuiApplication> qt;

  vantrell::app::ProcessIo io{arguments, sim.desktop, vantrell::system_clock(), static_cast<std::uint32_t>(::getpid()),
                              {}, [](std::string_view t) { write_all(STDOUT_FILENO, t); },
                              [](std::string_view t) { write_all(STDERR_FILENO, t); }};
  auto host_desktop = std::make_shared<const vantrell::platform::Desktop>(sim.desktop);
  io.services.open_native_host = [&](const vantrell::app::NativeHostOptions& options)
      -> std::expected<std::shared_ptr<vantrell::app::NativeHostService>, std::string> {
    vantrell::app::NativeHostIo host_io{host_desktop, &vantrell::system_clock(), arguments,
                                        vantrell::app::assemble_host_registrations, {}};
    auto started = vantrell::app::start_native_host(host_io, options);
    if (!started) return std::unexpected(started.error());
    return std::shared_ptr<vantrell::app::NativeHostService>(std::move(*started));
  };
  // The tray reaches the host's window services through the service.
  io.services.tray_host = [](vantrell::app::NativeHostService& service) {
    auto* native = dynamic_cast<vantrell::app::NativeHost*>(&service);
    return native != nullptr ? native->tray_host() : vantrell::app::window_tray_host(vantrell::Host{});
  };
  io.services.run_application = [&](vantrell::app::LaunchContext& context) -> vantrell::Status {
    qt = std::make_unique<QGuiApplication>(qt_argc, qt_argv);
    vantrell::ui::ApplicationIo ui_io;
    ui_io.root.fs = sim.desktop.fs;
    ui_io.root.windows = sim.desktop.windows;
    ui_io.root.system = sim.desktop.system;
    ui_io.monitors = sim.desktop.monitors;
    ui_io.messages = sim.desktop.messages;
    ui_io.termination_fd = termination_fd;
    auto ran = vantrell::ui::run_ui_application(context, ui_io);
    return ran;
  };
  const int code = vantrell::app::process_main(io);
  // Work the shutdown had to abandon may still run on its threads: end
  // without joining them or running destructors under them.
  if (vantrell::app::runtime_work_abandoned()) {
    vantrell::log::flush();
    std::_Exit(code);
  }
  qt.reset();
  return code;
}
