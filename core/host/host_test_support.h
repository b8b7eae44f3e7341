#pragma once

// Shared by the host's tests: a host opened on a temporary data root over
// the simulated desktop, and a lock-order recorder that fails the test when
// the store lock is taken under the host lock.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/base/lock_order.h"
#include "core/base/named_thread.h"
#include "core/config/data_paths.h"
#include "core/host/host_test_desktop.h"
#include "core/host/open_host.h"
#include "core/host/runtime_modes.h"
#include "platform/fs.h"
#include "platform/system_facts.h"

namespace vantrell::testing {

// Records lock-order violations for the life of the test and fails the
// test when one happened.
class LockOrderRecorder {
 public:
  LockOrderRecorder() {
    lock_order::set_violation_handler([this](std::string_view message) {
      std::lock_guard lock(mutex_);
      violations_.emplace_back(message);
    });
  }
  ~LockOrderRecorder() {
    lock_order::set_violation_handler({});
    EXPECT_TRUE(violations_.empty()) << violations_.front();
  }
  std::vector<std::string> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(violations_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> violations_;
};

// Whether a thread of that name runs, given up to ten seconds to start or
// end (a thread enters the registry when its body starts; a loaded machine
// running the sanitizer build can take seconds).
inline bool thread_running(std::string_view name, bool expected = true) {
  for (int i = 0; i < 1000; ++i) {
    const auto names = running_thread_names();
    const bool running = std::ranges::find(names, name) != names.end();
    if (running == expected) return running;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return !expected;
}

class HostTest : public HostDesktopTest {
 protected:
  HostTest() : desktop_(std::make_shared<const platform::Desktop>(sim_.desktop)) {
    clear_headless_flag_for_tests();
    log::set_level(log::Level::Info);
    environment().set("VANTRELL_DRAV_ISOLATED", "1");  // no registry writes unless a test asks
  }
  ~HostTest() override { clear_headless_flag_for_tests(); }

  platform::FileSystem& fs() { return *sim_.desktop.fs; }
  DataPaths paths() const { return data_paths_from_root(root_); }

  HostOpenInputs inputs(HostRegistrations registrations = {}) {
    HostOpenInputs in;
    in.desktop = desktop_;
    in.paths = paths();
    in.api_port = 29777;
    in.registrations = std::move(registrations);
    return in;
  }

  Host open(HostRegistrations registrations = {}) {
    auto host = open_host(inputs(std::move(registrations)));
    if (!host) ADD_FAILURE() << host.error();
    return host ? std::move(*host) : Host{};
  }

  void write_config(std::string_view name, std::string_view text) {
    ASSERT_TRUE(fs().create_directory_all(paths().configs).has_value());
    ASSERT_TRUE(fs().write_file(paths().configs + "\\" + std::string(name), text).has_value());
  }

  LockOrderRecorder lock_order_;
  std::shared_ptr<const platform::Desktop> desktop_;
  std::string root_ = "C:\\Users\\tester\\AppData\\Local\\Vantrell";
};

}  // namespace vantrell::testing
