#include "core/paste/host/repeated_v_gesture.h"

#include <gtest/gtest.h>

#include <future>

#include "core/paste/host/input_companion_cache.h"
#include "core/paste/host/routing_host_fixture.h"
#include "core/input/active_window.h"

namespace vantrell {
namespace {

using platform::sim::ReceivedInput;
using testing::RoutingHost;

std::size_t backspaces(platform::sim::SimSession& session, platform::Hwnd window) {
  std::size_t n = 0;
  for (const ReceivedInput& in : session.received_input(window)) n += in.kind == ReceivedInput::Kind::Key && in.down && in.vk == 8;
  return n;
}

// A gesture completed in an editor, erasing two characters.
struct Gesture {
  RoutingHost h;
  testing::PasteDesktop::Program editor = h.desktop().open_program("C:\\apps\\editor.exe");
  std::vector<std::pair<std::string, platform::Hwnd>> verbs;
  Gesture() {
    h.with_state([&](HostState& s) {
      s.config.clip.enable_vv_tab_text_instruction = true;
      InputState& input = *s.parts.find<InputState>();
      input.pending_type_trigger =
          PendingTypeTrigger{h.clock().steady_now(), {editor.window, editor.pid}, editor.window,
                             input.routing_reset_count, 2};
    });
    QuickPasteServices services;
    services.run_verb = [this](const Host&, std::string_view line, platform::Hwnd target) -> Result<json::Value> {
      verbs.emplace_back(std::string(line), target);
      return json::Value(json::Object{});
    };
    h.services(std::move(services));
  }
  void take() {
    (void)h.paste().drive([&] {
      take_repeated_v_gesture(h.host());
      return 0;
    });
  }
  bool pending() { return h.part<InputState>().pending_type_trigger.has_value(); }
};

TEST(RepeatedVGesture, TakenIn400MillisecondsErasesAndShowsTheWindow) {
  Gesture g;
  g.h.clock().advance(std::chrono::milliseconds(400));
  g.take();
  EXPECT_EQ(backspaces(g.h.session(), g.editor.window), 2u);
  EXPECT_EQ(g.verbs, (std::vector<std::pair<std::string, platform::Hwnd>>{{"clip show", g.editor.window}}));
  EXPECT_FALSE(g.pending());
  EXPECT_EQ(g.h.take_toast_message(), "");
}

TEST(RepeatedVGesture, TakenAfter600MillisecondsDoesNothing) {
  Gesture g;
  g.h.clock().advance(std::chrono::milliseconds(600));
  g.take();
  EXPECT_EQ(backspaces(g.h.session(), g.editor.window), 0u);
  EXPECT_TRUE(g.verbs.empty());
  EXPECT_FALSE(g.pending());
  EXPECT_EQ(g.h.take_toast_message(), "");
}

TEST(RepeatedVGesture, ARoutingResetBeforeTheEraseCancelsIt) {
  Gesture g;
  g.h.with_state([](HostState& s) { ++s.parts.find<InputState>()->routing_reset_count; });
  g.take();
  EXPECT_EQ(backspaces(g.h.session(), g.editor.window), 0u);
  EXPECT_TRUE(g.verbs.empty());
  EXPECT_EQ(g.h.take_toast_message(), kGestureExpiredMessage);
}

TEST(RepeatedVGesture, APasteInProgressRefusesTheGesture) {
  Gesture g;
  std::lock_guard paste(g.h.host().cells->paste_lock);
  auto taken = std::async(std::launch::async, [&] { take_repeated_v_gesture(g.h.host()); });
  taken.get();
  EXPECT_EQ(backspaces(g.h.session(), g.editor.window), 0u);
  EXPECT_EQ(g.h.take_toast_message(), kInputBusyMessage);
  EXPECT_FALSE(g.pending());
}

TEST(RepeatedVGesture, TheSettingOffDropsTheGestureSilently) {
  Gesture g;
  g.h.with_state([](HostState& s) { s.config.clip.enable_vv_tab_text_instruction = false; });
  g.take();
  EXPECT_FALSE(g.pending());
  EXPECT_TRUE(g.verbs.empty());
  EXPECT_EQ(g.h.take_toast_message(), "");
}

TEST(InputCompanionCache, AnEntryIsFreshFor249Milliseconds) {
  for (const int age_ms : {249, 250}) {
    RoutingHost h;
    const auto editor = h.desktop().open_program("C:\\apps\\editor.exe");
    h.session().set_cursor({300, 300});
    const SteadyTime stamped = h.clock().steady_now();
    const std::uint64_t epoch = activation_epoch();
    h.with_state([&](HostState& s) {
      s.parts.find<InputState>()->hit_cache = {HitCacheEntry{stamped, editor.window, editor.pid,
                                                             h.session().window_thread_process(editor.window).thread_id,
                                                             epoch, false}};
    });
    h.clock().advance(std::chrono::milliseconds(age_ms));
    refresh_input_companion_cache(h.host());
    const auto cache = h.part<InputState>().hit_cache;
    ASSERT_FALSE(cache.empty());
    EXPECT_EQ(cache[0].time, age_ms < 250 ? stamped : h.clock().steady_now()) << age_ms;
    EXPECT_EQ(cache.size(), age_ms < 250 ? 1u : 2u) << age_ms;
  }
}

TEST(InputGapReport, TheRecordText) {
  InputGapReport report;
  report.increases = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(input_gap_report_text(report),
            "Input hook passed events through while host state was busy gaps=28 host_keys=1 host_mouse=2 "
            "host_foreground=3 host_list_check=4 chrome_keys=5 chrome_mouse=6 registry=7 qp_kept=8 qp_canceled=9 "
            "qp_commands_dropped=10 holder=\"\" slow_holds=\"\"");
  const std::source_location site = std::source_location::current();
  report.holder_site = site;
  report.holder_us = 1234;
  report.slow_holds = 3;
  report.slowest_site = site;
  report.slowest_us = 5000;
  report.slowest_seconds_ago = 12;
  const std::string line = std::to_string(site.line());
  const std::string text = input_gap_report_text(report);
  EXPECT_NE(text.find("holder=\"repeated_v_gesture_test.cpp:" + line + " for 1.2 ms\""), std::string::npos) << text;
  EXPECT_NE(text.find("slow_holds=\"3x >=4 ms, slowest repeated_v_gesture_test.cpp:" + line + " 5.0 ms (12 s ago)\""),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace vantrell
