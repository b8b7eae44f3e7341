#pragma once

// Shared by the tests of this folder: a simulated desktop on a fresh
// temporary drive, and a ring buffer of log records.

#include <spdlog/sinks/ringbuffer_sink.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/log.h"
#include "platform/sim/sim_desktop.h"
#include "platform/system_facts.h"
#include "platform/sim/sim_processes.h"
#include "platform/sim/sim_shell.h"
#include "platform/sim/temp_folder.h"

namespace vantrell::testing {

class HostDesktopTest : public ::testing::Test {
 protected:
  HostDesktopTest() : sim_(platform::sim::make_test_desktop(temp_.path())) { log::add_sink(log_); }

  platform::Environment& environment() { return sim_.desktop.system->environment(); }
  // Log lines that contain `text`.
  std::vector<std::string> logged(std::string_view text) const {
    std::vector<std::string> lines = log_->last_formatted();
    std::erase_if(lines, [&](const std::string& line) { return line.find(text) == std::string::npos; });
    return lines;
  }

  platform::sim::TempFolder temp_;
  platform::sim::SimDesktop sim_;
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> log_ = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
};

}  // namespace vantrell::testing
