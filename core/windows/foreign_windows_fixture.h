#pragma once

#include <memory>
#include <string>

#include "core/windows/foreign_window_context.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_processes.h"
#include "platform/sim/sim_session.h"
#include "platform/sim/temp_folder.h"

namespace vantrell::testing {

// A simulated desktop with one 1920 x 1080 monitor, and the context the
// operations on other programs' windows read (headless when `headless` is
// set).
struct ForeignWindowsFixture {
  ForeignWindowsFixture() {
    platform::sim::MonitorState monitor;
    monitor.monitor = {0, 0, 1920, 1080};
    monitor.work = {0, 0, 1920, 1040};
    monitor.dpi = 96;
    session().set_monitors({monitor});
    context.desktop = &sim.desktop;
    context.headless = [this] { return headless; };
  }

  platform::sim::SimSession& session() { return *sim.session; }

  // A visible window of a new program.
  platform::Hwnd window(const std::string& exe, const std::string& title, std::string class_name = "SimWindow",
                        std::uint32_t ex_style = 0, bool visible = true) {
    platform::sim::ProgramWindowSpec spec;
    spec.pid = session().create_program(exe);
    spec.title = title;
    spec.class_name = std::move(class_name);
    spec.ex_style = ex_style;
    spec.visible = visible;
    return session().create_program_window(spec);
  }

  platform::sim::TempFolder temp;
  platform::sim::SimDesktop sim = platform::sim::make_test_desktop(temp.path());
  bool headless = false;
  ForeignWindowContext context;
};

}  // namespace vantrell::testing
