#include "app/native_host_service.h"

#include <gtest/gtest.h>

#include <thread>

#include "app/native_host_checks.h"
#include "core/host/runtime_modes.h"
#include "core/pipe_rpc/tovrask_rpc.h"
#include "platform/named_pipes.h"
#include "platform/win32_error.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/temp_folder.h"
#include "platform/system_facts.h"

namespace vantrell::app {
namespace {

class NativeHostServiceTest : public ::testing::Test {
 protected:
  NativeHostServiceTest() : sim(platform::sim::make_test_desktop(temp.path())) {
    (void)sim.desktop.fs->create_directory("C:\\tests");
    (void)sim.desktop.system->environment().set(kTestRootVariable, "C:\\tests");
    desktop = std::make_shared<const platform::Desktop>(sim.desktop);
  }

  NativeHostIo io() {
    NativeHostIo result{desktop, nullptr, {"vantrell.exe"}, {}, {}};
    result.init_log = [this](const NativeHostLogInputs& inputs) { log_folder = inputs.logs_folder; };
    return result;
  }
  static NativeHostOptions test_options(std::optional<std::string> root) {
    NativeHostOptions options;
    options.data_root = std::move(root);
    options.api_port = 0;
    options.test_instance = true;
    return options;
  }

  platform::sim::TempFolder temp;
  platform::sim::SimDesktop sim;
  std::shared_ptr<const platform::Desktop> desktop;
  std::string log_folder;
};

TEST_F(NativeHostServiceTest, ATestInstanceRunsHoldsItsRootAndShutsDownOnce) {
  auto started = start_native_host(io(), test_options("C:\\tests\\root"));
  ASSERT_TRUE(started) << started.error();
  auto service = *started;
  EXPECT_TRUE(service->test_instance());
  EXPECT_GT(service->api_port(), 0);
  EXPECT_TRUE(sim.desktop.fs->exists("C:\\tests\\root\\logs"));
  EXPECT_FALSE(log_folder.empty());
  EXPECT_EQ(sim.desktop.system->environment().get("VANTRELL_DRAV_ISOLATED"), "1");
  EXPECT_EQ(sim.desktop.system->environment().get("VANTRELL_UI_RENDERER"), "drav");

  // The lock is per data root.
  auto second = start_native_host(io(), test_options("C:\\tests\\root"));
  ASSERT_FALSE(second);
  EXPECT_TRUE(second.error().starts_with("EXISTING_INSTANCE:")) << second.error();

  service->shutdown();
  service->shutdown();
  service.reset();
  started->reset();
  // Released with the record: the root can be taken again.
  auto again = start_native_host(io(), test_options("C:\\tests\\root"));
  ASSERT_TRUE(again) << again.error();
}

TEST_F(NativeHostServiceTest, StartsThatMustFailSayWhy) {
  struct Case {
    NativeHostOptions options;
    const char* error;
  };
  NativeHostOptions core_copy = test_options("C:\\tests\\a");
  core_copy.core_copy_acceptance = true;
  NativeHostOptions headless_without_root = test_options(std::nullopt);
  headless_without_root.test_instance = false;
  headless_without_root.headless = true;
  NativeHostOptions reserved = test_options("C:\\tests\\b");
  reserved.api_port = 28766;
  NativeHostOptions ephemeral = test_options(std::nullopt);
  ephemeral.test_instance = false;
  NativeHostOptions outside = test_options("C:\\elsewhere");
  const Case cases[] = {
      {core_copy, "Core-copy acceptance requires the private native-acceptance build."},
      {headless_without_root, "An isolated/headless native host requires an explicit data root."},
      {reserved, "Native host cannot use reserved port 28766."},
      {ephemeral, "An ephemeral API port is only allowed in isolated tests."},
      {outside, "Isolated data must be in a child directory of C:\\tests."},
  };
  for (const Case& c : cases) {
    auto started = start_native_host(io(), c.options);
    ASSERT_FALSE(started) << c.error;
    EXPECT_EQ(started.error(), c.error);
  }
}

TEST_F(NativeHostServiceTest, TheHeadlessVariableRequiresIsolatedOptions) {
  (void)sim.desktop.system->environment().set(kHeadlessVariable, "1");
  NativeHostOptions normal;
  auto started = start_native_host(io(), normal);
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error(), "A headless process must use explicit isolated native-host options.");
}

TEST_F(NativeHostServiceTest, SharedServicesServeThePlugInPipesUntilShutdown) {
  NativeHostIo shared_io = io();
  NativeHostOptions options;
  options.data_root = "C:\\shared";
  options.api_port = 29640;
  auto started = start_native_host(shared_io, options);
  ASSERT_TRUE(started) << started.error();
  auto pipe = sim.desktop.named_pipes->connect(kFirstTovraskPipeName);
  ASSERT_TRUE(pipe);
  // The program's first frame is its keep-alive ping.
  std::byte prefix[4];
  auto read = (*pipe)->read(prefix);
  ASSERT_TRUE(read);
  EXPECT_GT(*read, 0u);

  (*started)->shutdown();
  // The connection is closed and nobody listens any more.
  std::byte rest[256];
  for (;;) {
    auto more = (*pipe)->read(rest);
    if (!more || *more == 0) break;
  }
  for (int i = 0; i < 200 && sim.desktop.named_pipes->connect(kFirstTovraskPipeName); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(sim.desktop.named_pipes->connect(kFirstTovraskPipeName));
}

TEST_F(NativeHostServiceTest, AFailedPipeStartFailsTheWholeStart) {
  auto holder = sim.desktop.named_pipes->create_server(kSecondTovraskPipeName);
  ASSERT_TRUE(holder);
  NativeHostIo shared_io = io();
  NativeHostOptions options;
  options.data_root = "C:\\shared";
  options.api_port = 29640;
  auto started = start_native_host(shared_io, options);
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error(),
            "Native Verb RPC startup failed: " + platform::win32_error_text(platform::kErrorAccessDenied));
}

}  // namespace
}  // namespace vantrell::app
