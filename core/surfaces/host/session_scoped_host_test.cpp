#include "core/surfaces/host/session_scoped_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/host/external_open.h"
#include "core/paste/host/paste_executors.h"
#include "core/surfaces/host/menu_session_checks.h"
#include "core/surfaces/host/surfaces_host_fixture.h"

namespace vantrell {
namespace {

using testing::SurfacesHost;

// Keeps the jobs it is handed, to run them later.
class DeferringExecutor : public NativeExecutor {
 public:
  Status run(NativeInputJob job) override {
    jobs.push_back(std::move(job));
    return {};
  }
  std::vector<NativeInputJob> jobs;
};

class SessionScopedHost : public ::testing::Test {
 protected:
  SessionScopedHost() : host_(services()) {
    host_.menus()->facts = SuperMenuFacts{true, false, "s1", 3};
    host_.menus()->sessions["s1"] = std::nullopt;
    host_.with([](HostState&, WindowRegistry& r, NativeSurfaceState&) {
      r.surfaces.windows.super_menu = 700;
      r.windows.native_ui_attached = true;
    });
    ticket_ = *issue_menu_ticket(host_.host(), "s1", 3, 700, false);
  }

  HostServices services() {
    HostServices s;
    s.shell_open = [this](std::string_view target) -> TextResult {
      opened_.emplace_back(target);
      return {};
    };
    return s;
  }

  void close_menu() { host_.menus()->facts = SuperMenuFacts{false, false, std::nullopt, 4}; }

  std::vector<std::string> opened_;
  SurfacesHost host_;
  SurfaceSessionTicket ticket_;
};

TEST_F(SessionScopedHost, ActsLikeTheHostWhileTheSessionLivesAndRefusesEverythingAfter) {
  const Host scoped = session_scoped_host(host_.host(), ticket_);
  int ran = 0;
  auto job = [&]() -> Status {
    ++ran;
    return {};
  };
  EXPECT_TRUE(run_clipboard_job(scoped, job));
  EXPECT_TRUE(run_native_input_job(scoped, job));
  EXPECT_TRUE(open_external_target(scoped, "C:\\docs"));
  EXPECT_EQ(ran, 2);
  EXPECT_EQ(opened_, std::vector<std::string>{"C:\\docs"});

  close_menu();
  const Status write = run_clipboard_job(scoped, job);
  const Status input = run_native_input_job(scoped, job);
  const TextResult open = open_external_target(scoped, "C:\\later");
  ASSERT_FALSE(write);
  ASSERT_FALSE(input);
  ASSERT_FALSE(open);
  EXPECT_EQ(write.error().message, kMenuSessionEndedMessage);
  EXPECT_EQ(input.error().message, kMenuSessionEndedMessage);
  EXPECT_EQ(open.error(), kMenuSessionEndedMessage);
  EXPECT_EQ(ran, 2);
  EXPECT_EQ(opened_.size(), 1u);
  // The handle it came from is not guarded.
  EXPECT_TRUE(run_clipboard_job(host_.host(), job));
}

TEST_F(SessionScopedHost, AJobDeferredPastTheSessionNeverRuns) {
  auto deferring = std::make_shared<DeferringExecutor>();
  install_input_executor(host_.host(), deferring);
  const Host scoped = session_scoped_host(host_.host(), ticket_);
  bool ran = false;
  EXPECT_TRUE(run_native_input_job(scoped, [&]() -> Status {
    ran = true;
    return {};
  }));
  ASSERT_EQ(deferring->jobs.size(), 1u);
  close_menu();
  const Status late = deferring->jobs.front()();
  ASSERT_FALSE(late);
  EXPECT_EQ(late.error().message, kMenuSessionEndedMessage);
  EXPECT_FALSE(ran);
}

TEST_F(SessionScopedHost, HooksInstalledLaterOnTheSourceDoNotReachIt) {
  const Host scoped = session_scoped_host(host_.host(), ticket_);
  auto deferring = std::make_shared<DeferringExecutor>();
  install_clipboard_writer(host_.host(), deferring);
  int ran = 0;
  EXPECT_TRUE(run_clipboard_job(scoped, [&]() -> Status {
    ++ran;
    return {};
  }));
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(deferring->jobs.empty());
}

}  // namespace
}  // namespace vantrell
