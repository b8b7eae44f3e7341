#pragma once

// Shared by the tests of this folder: a simulated desktop whose drive C: is a
// fresh temporary folder, and a clock whose sleeps return at once.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/base/clock.h"
#include "core/config/config_file.h"
#include "core/config/data_location.h"
#include "platform/fs.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/temp_folder.h"

namespace vantrell::testing {

// Sleeps return at once (and are counted); `on_sleep` runs at each one, so a
// test can change the world between two retries.
class InstantClock final : public Clock {
 public:
  UtcDateTime now_utc() const override { return utc_; }
  SteadyTime steady_now() const override { return steady_; }
  void sleep_for(Nanos duration) override {
    ++sleeps;
    steady_ += duration;
    if (on_sleep) on_sleep(sleeps);
  }
  std::cv_status wait_until(std::unique_lock<std::mutex>&, std::condition_variable_any&, SteadyTime deadline) override {
    if (deadline > steady_) steady_ = deadline;
    return std::cv_status::timeout;
  }
  using Clock::wait_until;

  int sleeps = 0;
  std::function<void(int)> on_sleep;

 private:
  UtcDateTime utc_{1'700'000'000, 0};
  SteadyTime steady_{};
};

class ConfigDesktopTest : public ::testing::Test {
 protected:
  ConfigDesktopTest() : sim_(platform::sim::make_test_desktop(temp_.path())) {}

  platform::FileSystem& fs() { return *sim_.desktop.fs; }
  platform::SystemFacts& system() { return *sim_.desktop.system; }
  ConfigIo io() { return {fs(), clock_}; }
  DataLocationIo location_io() { return {fs(), system(), *sim_.desktop.processes, clock_}; }

  void write(const std::string& path, std::string_view bytes) {
    std::string folder = path.substr(0, path.find_last_of('\\'));
    ASSERT_TRUE(fs().create_directory_all(folder));
    ASSERT_TRUE(fs().write_file(path, bytes));
  }
  std::string read(const std::string& path) {
    auto bytes = fs().read_file(path);
    return bytes ? *bytes : std::string("<missing>");
  }
  bool exists(const std::string& path) { return fs().exists(path); }
  std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    if (auto entries = fs().list_directory(folder)) {
      for (const auto& e : *entries) names.push_back(e.name);
    }
    return names;
  }

  platform::sim::TempFolder temp_;
  platform::sim::SimDesktop sim_;
  InstantClock clock_;
};

}  // namespace vantrell::testing
