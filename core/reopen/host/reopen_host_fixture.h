#pragma once

#include <memory>
#include <string>

#include "core/base/clock.h"
#include "core/reopen/host/explorer.h"
#include "platform/fs.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_shell_windows.h"
#include "platform/sim/temp_folder.h"

namespace vantrell::testing {

// A simulated desktop with a manual clock and File Explorer, and the access
// the Explorer calls take over it.
struct ExplorerDesktop {
  platform::sim::TempFolder root;
  ManualClock clock;
  platform::sim::SimDesktop sim = platform::sim::make_test_desktop(root.path(), &clock);
  std::vector<platform::Hwnd> activated;

  ExplorerAccess access() {
    return ExplorerAccess{&sim.desktop, false, [this](platform::Hwnd w) { activated.push_back(w); }};
  }
  platform::sim::SimShellWindows& explorer() { return *sim.explorer; }
  void make_folder(const std::string& path) { (void)sim.desktop.fs->create_directory_all(path); }
};

}  // namespace vantrell::testing
