#include "ui/app/root_window.h"

#include <gtest/gtest.h>

#include "app/diagnostics_logger.h"
#include "app/startup_diagnostics.h"
#include "core/base/clock.h"
#include "core/base/ui_language.h"
#include "platform/fs.h"
#include "platform/messages.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_session.h"
#include "platform/sim/temp_folder.h"
#include "ui/framework/desktop_window_host.h"
#include "ui/framework/test_app.h"
#include "ui/framework/ui.h"

namespace vantrell::ui {
namespace {

namespace p = vantrell::platform;

class FakeService final : public app::NativeHostService {
 public:
  bool test_instance() const override { return true; }
  void shutdown() override {}
  std::uint8_t current_ui_language() override { return language; }
  std::uint8_t language = 0;
};

class RootWindowTest : public ::testing::Test {
 protected:
  RootWindowTest()
      : desktop(p::sim::make_test_desktop(temp.path())),
        host(std::make_shared<DesktopWindowHost>(desktop.session, desktop.session, desktop.session)),
        cx(host),
        clock(UtcDateTime{1'715'000'000, 0}) {
    app::open_startup_diagnostics(
        {*desktop.desktop.fs, clock, 9, std::string("C:\\Users\\tester\\AppData\\Local"), nullptr});
    app::install_diagnostics_logger();
    context.host_service = std::make_shared<FakeService>();
    context.started_at = cx.app().clock().steady_now();
  }
  ~RootWindowTest() override { app::set_diagnostics_writer_for_test(nullptr); }

  RootWindowIo io() { return {desktop.desktop.fs, desktop.desktop.windows, desktop.desktop.system}; }
  std::string diagnostics() {
    p::OpenRequest request;
    request.path = app::diagnostics_writer()->path();
    request.share = p::kFileShareAll;
    return (*desktop.desktop.fs->open(request))->read_to_end().value_or("");
  }

  p::sim::TempFolder temp;
  p::sim::SimDesktop desktop;
  std::shared_ptr<DesktopWindowHost> host;
  TestAppContext cx;
  ManualClock clock;
  app::LaunchContext context;
};

TEST_F(RootWindowTest, LiveStartIsCreatedHiddenThenShownWithItsPhases) {
  Window& window = open_root_window(context, cx.app(), io());
  cx.run_until_parked();
  EXPECT_EQ(window.title(), "Vantrell DRAV");
  EXPECT_TRUE(desktop.session->is_window_visible(window.native_handle()));
  EXPECT_EQ(window.viewport_size(), (Size{420, 640}));
  const std::string log = diagnostics();
  std::size_t at = 0;
  for (const char* phase :
       {"drav.root_window.create", "drav.preview.construct", "drav.preview.ready", "drav.root_window.ready"}) {
    at = log.find(std::string("\"phase\":\"") + phase + "\"", at);
    ASSERT_NE(at, std::string::npos) << phase;
  }
}

TEST_F(RootWindowTest, BackgroundStaysHiddenAndCloseHides) {
  context.options.background = true;
  Window& window = open_root_window(context, cx.app(), io());
  cx.run_until_parked();
  const p::Hwnd hwnd = window.native_handle();
  EXPECT_FALSE(desktop.session->is_window_visible(hwnd));
  EXPECT_NE(diagnostics().find("drav.root_window.ready"), std::string::npos);

  desktop.session->show_window(hwnd, p::kSwShow);
  desktop.session->send_message(hwnd, p::kWmClose, 0, 0);
  cx.run_until_parked();
  EXPECT_TRUE(desktop.session->is_window(hwnd));
  EXPECT_FALSE(desktop.session->is_window_visible(hwnd));
  EXPECT_FALSE(cx.app().quitting());
}

TEST_F(RootWindowTest, ExitTimerWritesTheErrorFormAndQuits) {
  context.options.exit_after_ms = 250;
  context.options.report_path = "C:\\qa\\report.json";
  open_root_window(context, cx.app(), io());
  cx.advance_clock(std::chrono::milliseconds(499));
  EXPECT_FALSE(desktop.desktop.fs->exists("C:\\qa\\report.json"));
  cx.advance_clock(std::chrono::milliseconds(1));
  EXPECT_EQ(*desktop.desktop.fs->read_file("C:\\qa\\report.json"),
            "{\n  \"error\": \"The root view is not the history view.\",\n  \"elapsedMs\": 500.0\n}");
  EXPECT_TRUE(cx.app().quitting());
  EXPECT_NE(diagnostics().find("\"event\":\"lifecycle\",\"phase\":\"drav.root_window.ready\",\"details\":{\"level\":"
                               "\"WARN\",\"target\":\"vantrell_drav::lifecycle\",\"message\":\"Exit requested by "
                               "explicit --exit-after-ms timer\"}"),
            std::string::npos);
}

TEST_F(RootWindowTest, TheLanguageFollowerRedrawsWithinASecondOfAChange) {
  auto service = std::make_shared<FakeService>();
  context.host_service = service;
  apply_ui_language_preference(kUiLanguageEnglish, 0x0409);
  service->language = kUiLanguageEnglish;
  Window& window = open_root_window(context, cx.app(), io());
  cx.run_until_parked();
  const auto frames = window.frame_count();
  cx.advance_clock(std::chrono::seconds(1));
  EXPECT_EQ(window.frame_count(), frames);  // the same value refreshes nothing

  service->language = kUiLanguageChinese;
  cx.advance_clock(std::chrono::seconds(1));
  EXPECT_EQ(ui_language(), kUiLanguageChinese);
  EXPECT_EQ(ui_language_preference(), kUiLanguageChinese);
  EXPECT_GT(window.frame_count(), frames);

  // Following the system: the simulated system speaks English.
  service->language = kUiLanguageSystem;
  const auto before = window.frame_count();
  cx.advance_clock(std::chrono::seconds(1));
  EXPECT_EQ(ui_language(), kUiLanguageEnglish);
  EXPECT_EQ(ui_language_preference(), kUiLanguageSystem);
  EXPECT_GT(window.frame_count(), before);
}

}  // namespace
}  // namespace vantrell::ui
