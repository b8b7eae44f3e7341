#include "core/windows/host/window_commands.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/json/json_writer.h"
#include "core/windows/host/clipboard_window_show.h"
#include "core/windows/host/window_move_watch.h"
#include "core/windows/host/windows_host_fixture.h"

namespace vantrell {
namespace {

using namespace std::chrono_literals;
using testing::WindowsHost;

std::string host_of(const json::Value& state) { return *state.find("host")->as_string(); }
bool flag(const json::Value& state, std::string_view key) { return *state.find(key)->as_bool(); }

TEST(HostWindowCommand, LabelsNameTheirWindows) {
  WindowsHost fixture;
  struct Case {
    const char* label;
    const char* host;
  };
  for (const Case& c : {Case{"SETTINGS", "main"}, Case{"App", "main"}, Case{"Panel", "panel"},
                        Case{"", "clipboard"}, Case{"tarnix", "clipboard"}}) {
    EXPECT_EQ(host_of(host_window_command(fixture.host(), "noSuchCommand", true, c.label)), c.host) << c.label;
  }
  EXPECT_TRUE(fixture.queued().empty());
}

TEST(HostWindowCommand, CommandsAnswerTheLabelledWindowsState) {
  WindowsHost fixture;
  const Host& host = fixture.host();
  const json::Value main = host_window_command(host, "setSpaModalOpen", true, "main");
  EXPECT_EQ(host_of(main), "main");
  EXPECT_FALSE(fixture.with([](WindowRegistry& r) { return r.surfaces.view_dialog_open; }));

  const json::Value panel = host_window_command(host, "setCollapsed", true, "panel");
  EXPECT_EQ(host_of(panel), "panel");
  EXPECT_FALSE(flag(panel, "isCollapsed"));
  EXPECT_TRUE(fixture.with([](WindowRegistry& r) { return r.surfaces.flags.clipboard_folded; }));
  EXPECT_EQ(fixture.queued(), std::vector<int>{2});

  EXPECT_TRUE(flag(host_window_command(host, "setMonitorPaused", true, "clipboard"), "isMonitorPaused"));
  EXPECT_FALSE(flag(host_window_command(host, "setMonitorPaused", true, "panel"), "isMonitorPaused"));
  EXPECT_FALSE(fixture.with([](WindowRegistry& r) { return r.state.capture_settings.clip_monitor_on->load(); }));
}

TEST(HostWindowCommand, HistoryWindowStateObject) {
  WindowsHost fixture;
  fixture.with([](WindowRegistry& r) { r.surfaces.command_instance_id = "0123456789abcdef0123456789abcdef"; });
  EXPECT_EQ(json::json_to_vec(clipboard_host_state(fixture.host())),
            R"({"host":"clipboard","isPinned":false,"isCollapsed":false,"isMonitorPaused":false,)"
            R"("closeBehavior":"MinimizeToTray","showTrayIcon":true,"isClipboardEditing":false,)"
            R"("escapeToken":"0123456789abcdef0123456789abcdef","panelVisible":false})");
  EXPECT_EQ(json::json_to_vec(panel_host_state(fixture.host())),
            R"({"host":"panel","isPinned":false,"isCollapsed":false,"isMonitorPaused":false,"panelVisible":false})");
}

TEST(HostWindowCommand, EscapeTokenChangesOnShowAndOnAModal) {
  WindowsHost fixture;
  const Host& host = fixture.host();
  auto token = [&] { return *clipboard_host_state(host).find("escapeToken")->as_string(); };
  const std::string before = token();
  show_clipboard_window(host, false, false, 0);
  const std::string shown = token();
  EXPECT_NE(shown, before);
  EXPECT_EQ(shown.size(), 32u);
  host_window_command(host, "setSpaModalOpen", true, "clipboard");
  EXPECT_NE(token(), shown);
  const std::string modal = token();
  host_window_command(host, "setSpaModalOpen", true, "clipboard");
  EXPECT_EQ(token(), modal);
}

TEST(HostWindowCommand, PinningTheHistoryWindowShownWithoutFocusTurnsFakeFocusOn) {
  WindowsHost fixture;
  fixture.with([](WindowRegistry& r) {
    r.surfaces.flags.clipboard_shown = true;
    r.windows.no_focus_shown = true;
  });
  EXPECT_TRUE(flag(host_window_command(fixture.host(), "setPinned", true, "clipboard"), "isPinned"));
  EXPECT_TRUE(fixture.with([](WindowRegistry& r) { return r.windows.fake_focus; }));
  EXPECT_EQ(fixture.queued(), std::vector<int>{7});
}

class WindowMoves : public ::testing::Test {
 protected:
  void SetUp() override {
    auto locked = lock_host_state(*fixture_.host().shared);
    locked->parts.put(std::make_shared<WindowMoveWatchSlot>());
  }
  bool moving() {
    return fixture_.with([](WindowRegistry& r) { return r.windows.window_moving; });
  }
  // Moves the manual clock on in ticks, letting the watcher look each time.
  void run_for(std::chrono::milliseconds total) {
    for (auto passed = 0ms; passed < total; passed += 2ms) {
      fixture_.clock().advance(2ms);
      std::this_thread::sleep_for(200us);
    }
  }
  bool wait_until_still() {
    for (int i = 0; i < 2000 && moving(); ++i) run_for(2ms);
    return !moving();
  }
  WindowsHost fixture_;
};

TEST_F(WindowMoves, AMoveWithoutAPressEndsAfterAQuarterSecond) {
  host_window_command(fixture_.host(), "beginWindowMove", false, "clipboard");
  EXPECT_EQ(fixture_.queued(), std::vector<int>{6});
  EXPECT_TRUE(moving());
  run_for(200ms);
  EXPECT_TRUE(moving());
  EXPECT_TRUE(wait_until_still());
}

TEST_F(WindowMoves, ReleasingTheButtonEndsTheMove) {
  auto& session = fixture_.desktop().session();
  session.set_key_down(platform::kVkLButton, true);
  begin_window_move(fixture_.host(), false);
  run_for(400ms);
  EXPECT_TRUE(moving());
  session.set_key_down(platform::kVkLButton, false);
  EXPECT_TRUE(wait_until_still());
}

TEST_F(WindowMoves, ANewerMoveOwnsTheFlag) {
  begin_window_move(fixture_.host(), false);
  run_for(200ms);
  begin_window_move(fixture_.host(), false);
  run_for(100ms);
  // The first move's quarter second has passed; the second's has not.
  EXPECT_TRUE(moving());
  EXPECT_TRUE(wait_until_still());
}

}  // namespace
}  // namespace vantrell
