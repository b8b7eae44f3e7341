#include "core/paste/host/foreground_tracking.h"

#include <gtest/gtest.h>

#include "core/paste/host/routing_host_fixture.h"
#include "platform/window_system.h"

namespace vantrell {
namespace {

using testing::RoutingHost;

struct Tracking {
  RoutingHost h;
  testing::PasteDesktop::Program editor = h.desktop().open_program("C:\\apps\\editor.exe");
  testing::PasteDesktop::Program browser = h.desktop().open_program("C:\\apps\\browser.exe");
  platform::Hwnd history = h.desktop().open_own_window();
  Tracking() {
    h.with_state([&](HostState& s) { s.parts.find<SurfaceCommandState>()->windows.clipboard = history; });
  }
  std::optional<PasteTarget> remembered() { return h.part<SurfaceCommandState>().remembered_paste_target; }
  std::size_t events() { return h.take_events(kForegroundChangedEvent).size(); }
};

TEST(ForegroundTracking, SwitchingIntoTheHistoryWindowKeepsTheEditorAsTarget) {
  Tracking t;
  record_foreground_change(t.h.host(), t.editor.window);
  EXPECT_EQ(t.events(), 1u);
  EXPECT_EQ(t.remembered(), (PasteTarget{t.editor.window, t.editor.pid}));
  EXPECT_FALSE(t.h.view().foreground_is_own);
  t.h.clock().advance(std::chrono::milliseconds(200));
  std::vector<std::uint8_t> triggers;
  QuickPasteServices services;
  services.apply_hide_policy = [&](const Host&, std::uint8_t trigger) { triggers.push_back(trigger); };
  t.h.services(std::move(services));
  record_foreground_change(t.h.host(), t.history);
  EXPECT_EQ(t.remembered(), (PasteTarget{t.editor.window, t.editor.pid}));
  EXPECT_TRUE(t.h.view().foreground_is_own);
  EXPECT_EQ(t.events(), 1u);
  EXPECT_EQ(triggers, (std::vector<std::uint8_t>{3}));
}

TEST(ForegroundTracking, EventsAreSpacedBy120Milliseconds) {
  Tracking t;
  record_foreground_change(t.h.host(), t.editor.window);
  EXPECT_EQ(t.events(), 1u);
  t.h.clock().advance(std::chrono::milliseconds(50));
  record_foreground_change(t.h.host(), t.browser.window);
  EXPECT_EQ(t.events(), 0u);
  t.h.clock().advance(std::chrono::milliseconds(80));
  record_foreground_change(t.h.host(), t.editor.window);
  const auto sent = t.h.take_events(kForegroundChangedEvent);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].find("ts")->as_i64(), t.h.clock().now_unix_ms());
  // The same window again is no change.
  t.h.clock().advance(std::chrono::seconds(1));
  record_foreground_change(t.h.host(), t.editor.window);
  EXPECT_EQ(t.events(), 0u);
}

TEST(ForegroundTracking, ANoActivateWindowRecordsNothing) {
  Tracking t;
  platform::sim::ProgramWindowSpec spec;
  spec.pid = t.browser.pid;
  spec.ex_style = platform::kWsExNoActivate;
  const platform::Hwnd palette = t.h.session().create_program_window(spec);
  t.h.session().user_activate(palette);
  handle_foreground_event(t.h.host());
  EXPECT_FALSE(t.remembered().has_value());
  EXPECT_EQ(t.events(), 0u);
  t.h.session().user_activate(t.editor.window);
  handle_foreground_event(t.h.host());
  EXPECT_EQ(t.remembered(), (PasteTarget{t.editor.window, t.editor.pid}));
  EXPECT_EQ(t.events(), 1u);
}

TEST(ForegroundTracking, TheForegroundTargetFollowsOnlyWithinTheSettleWindow) {
  for (const std::int64_t after_ms : {499, 500}) {
    Tracking t;
    record_foreground_change(t.h.host(), t.history);
    const std::int64_t shown_ms = t.h.clock().now_unix_ms();
    t.h.with_state([&](HostState& s) {
      auto* surfaces = s.parts.find<SurfaceCommandState>();
      surfaces->foreground_target = PasteTarget{t.editor.window, t.editor.pid};
      surfaces->focus_settle_deadline_ms = shown_ms + 500;
    });
    t.h.clock().advance(std::chrono::milliseconds(after_ms));
    t.h.session().user_activate(t.browser.window);
    record_foreground_change(t.h.host(), t.browser.window);
    const auto target = t.h.part<SurfaceCommandState>().foreground_target;
    EXPECT_EQ(target->window, after_ms < 500 ? t.browser.window : t.editor.window) << after_ms;
  }
}

}  // namespace
}  // namespace vantrell
