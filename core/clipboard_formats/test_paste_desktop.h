#pragma once

#include <memory>
#include <string>

#include "core/base/clock.h"
#include "core/clipboard_formats/desktop_io.h"
#include "platform/fs.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_processes.h"
#include "platform/sim/sim_session.h"
#include "platform/sim/temp_folder.h"

namespace vantrell::testing {

// A simulated desktop for clipboard, paste and clipboard-output tests: drive C: in a
// temporary folder, the simulated session (windows, clipboard, input, drag)
// on a manual clock, and scripted programs registered in the process table.
class PasteDesktop {
 public:
  struct Program {
    std::uint32_t pid = 0;
    platform::Hwnd window = 0;
  };

  PasteDesktop() : sim_(platform::sim::make_test_desktop(temp_.path())) {
    platform::sim::SimOptions options;
    options.clock = &clock_;
    options.register_program = [this](const std::string& image) {
      platform::sim::SimProcessSpec spec;
      spec.image_path = image;
      return sim_.processes->add_process(spec);
    };
    session_ = platform::sim::SimSession::create(options);
    session_->attach_to(sim_.desktop);
  }

  // A visible window of a new scripted program, brought to the front.
  Program open_program(const std::string& image_path, const std::string& class_name = "SimWindow",
                       platform::Rect rect = {100, 100, 900, 700}) {
    Program p;
    p.pid = session_->create_program(image_path);
    platform::sim::ProgramWindowSpec spec;
    spec.pid = p.pid;
    spec.class_name = class_name;
    spec.rect = rect;
    p.window = session_->create_program_window(spec);
    session_->user_activate(p.window);
    return p;
  }

  // A visible top-level window of the program itself, brought to the front.
  platform::Hwnd open_own_window() {
    platform::CreateWindowSpec spec;
    spec.class_name = "STATIC";
    spec.title = "own";
    spec.style = platform::kWsVisible | platform::kWsCaption;
    spec.width = 200;
    spec.height = 100;
    const platform::Hwnd window = session_->create_window(spec);
    session_->user_activate(window);
    return window;
  }

  platform::sim::SimSession& session() { return *session_; }
  platform::FileSystem& fs() { return *sim_.desktop.fs; }
  const platform::Desktop& desktop() const { return sim_.desktop; }
  ManualClock& clock() { return clock_; }
  const DesktopIo& io() const { return io_; }
  void set_headless(bool on) { headless_ = on; }

 private:
  platform::sim::TempFolder temp_;
  ManualClock clock_;
  platform::sim::SimDesktop sim_;
  std::shared_ptr<platform::sim::SimSession> session_;
  bool headless_ = false;
  DesktopIo io_{sim_.desktop, clock_, [this] { return headless_; }};
};

}  // namespace vantrell::testing
