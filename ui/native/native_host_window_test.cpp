#include "ui/native/native_host_window.h"

#include <gtest/gtest.h>

#include <deque>

#include "core/json/json_value.h"
#include "ui/native/native_dispatcher.h"
#include "ui/native/native_test_support.h"

namespace vantrell::ui {
namespace {

namespace p = platform;
using testing::GlueDesk;

// A host that answers from plain fields and records what it is told.
struct FakeHost final : SurfaceHost {
  Hwnd clipboard = 0;
  SurfaceWindowPair pair;
  std::deque<SurfaceCommand> commands;
  int commands_taken = 0;
  int upkeeps = 0;
  std::vector<std::array<double, 4>> saves;
  std::optional<ScreenPoint> hide_target;
  std::uint64_t generation = 0;
  bool slide_applies = true;
  bool front = true;
  int chrome_commands = 0;

  bool is_popup_session_current(std::uint64_t) override { return true; }
  SurfaceWindowPair surface_window_handles() override { return pair; }
  bool clipboard_window_is_front() override { return front; }
  bool surface_visible_for_window(std::string_view, Hwnd) override { return true; }
  bool is_caption_drag_window() override { return false; }
  bool window_action_allowed(const SurfaceCommand&) override { return true; }
  bool query_window_flag(std::uint8_t) override { return true; }
  bool window_action_applies(const SurfaceCommand&) override { return true; }
  bool window_flag_matches_id(const SurfaceCommand&) override { return false; }
  Hwnd clipboard_window_handle() override { return clipboard; }
  void set_clipboard_window_handle(Hwnd w) override {
    clipboard = w;
    pair.current = w;
  }
  void ui_window_activation_changed(bool) override {}
  void set_surface_visible_flag(bool) override {}
  std::string clipboard_window_route() override { return "/clipboard"; }
  void host_chrome_command(const json::Value&) override { ++chrome_commands; }
  void handle_foreground_event() override {}
  void report_caption_drag(SurfaceWindowPair, bool) override {}
  void retire_clipboard_surface(SurfaceWindowPair) override {}
  void host_window_upkeep() override { ++upkeeps; }
  std::optional<SteadyTime> pending_timer_remaining() override { return std::nullopt; }
  std::optional<bool> take_no_activate_change() override { return std::nullopt; }
  std::optional<SurfaceCommand> take_surface_command() override {
    if (commands.empty()) return std::nullopt;
    ++commands_taken;
    SurfaceCommand c = commands.front();
    commands.pop_front();
    return c;
  }
  bool hide_policy_folded() override { return false; }
  std::pair<double, double> clipboard_window_size(bool folded) override { return {420, folded ? 36 : 640}; }
  std::optional<ScreenPoint> clipboard_show_position(double, double) override { return std::nullopt; }
  std::optional<ScreenPoint> edge_hide_target() override { return hide_target; }
  void clear_edge_hide() override {}
  std::optional<ScreenPoint> edge_reveal_position() override { return std::nullopt; }
  bool clipboard_focus_allowed() override { return true; }
  std::optional<std::uint64_t> begin_edge_slide(bool) override { return ++generation; }
  bool edge_slide_still_applies(std::uint64_t g, bool) override { return slide_applies && g == generation; }
  std::optional<SavedWindowGeometry> restore_host_window_state(std::string_view) override { return std::nullopt; }
  void save_host_window_state(std::string_view, double l, double t, double w, double h) override {
    saves.push_back({l, t, w, h});
  }
  void set_keyboard_focus_request() override {}
  void spawn_clipboard_window_thread() override {}
  std::optional<std::string> begin_clipboard_caption_drag(Hwnd) override { return std::nullopt; }
};

struct Bridge {
  GlueDesk d;
  ManualClock clock;
  std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
  NativeHostContext context{host, nullptr, &clock, false};
  Hwnd h = d.window({100, 100, 540, 780});
  NativeHostWindow record;

  Bridge() {
    auto attached = attach_native_host_window(h, context);
    EXPECT_TRUE(attached) << attached.error();
    record = *attached;
  }
  std::expected<std::vector<SurfaceCommand>, std::string> tick() { return native_host_tick(record, h, context, false); }
};

TEST(NativeHostWindow, FirstTicksWaitForTheAttachStepsThenSaveTheGeometry) {
  Bridge b;
  auto first = b.tick();
  ASSERT_TRUE(first);
  EXPECT_FALSE(b.record.initialised);
  b.d.pump();
  ASSERT_TRUE(b.tick());
  EXPECT_TRUE(b.record.initialised);
  EXPECT_EQ(b.d.s->client_rect(b.h)->width(), 420);
  ASSERT_EQ(b.host->saves.size(), 1u);
  EXPECT_EQ(b.host->saves[0][2], 420);
  EXPECT_EQ(b.host->saves[0][3], 640);
  EXPECT_NE(b.d.ex_style(b.h) & p::kWsExToolWindow, 0u);
}

TEST(NativeHostWindow, AReplacedHandleRetiresTheTick) {
  Bridge b;
  b.host->clipboard = 999;
  b.host->commands.push_back({0, "", 0, 0});
  auto ticked = b.tick();
  ASSERT_FALSE(ticked);
  EXPECT_EQ(ticked.error(), "Native host HWND was replaced; old tasks have been retired.");
  EXPECT_EQ(b.host->commands.size(), 1u);  // nothing changed
}

TEST(NativeHostWindow, AtMost128CommandsATickOthersComeBackInOrder) {
  Bridge b;
  b.d.pump();
  ASSERT_TRUE(b.tick());
  for (int i = 0; i < 200; ++i) {
    b.host->commands.push_back({static_cast<std::uint8_t>(i % 2 == 0 ? 7 : 6), i % 2 == 0 ? "main" : "panel",
                                0, static_cast<std::uint64_t>(i)});
  }
  auto first = b.tick();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size(), 128u);
  EXPECT_EQ(first->front().window_id, 0u);
  EXPECT_EQ(first->back().window_id, 127u);
  auto second = b.tick();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->size(), 72u);
  EXPECT_EQ(second->front().window_id, 128u);
}

TEST(NativeHostWindow, ASlideMovesThrough16PointsIn150Ms) {
  Bridge b;
  b.d.pump();
  ASSERT_TRUE(b.tick());
  const p::Rect start = *b.d.s->window_rect(b.h);
  b.host->hide_target = ScreenPoint{static_cast<double>(start.left) - 150, static_cast<double>(start.top)};
  b.host->commands.push_back({4, "", 0, 0});
  std::vector<std::int32_t> lefts;
  for (int frame = 0; frame <= 15; ++frame) {
    ASSERT_TRUE(b.tick());
    b.d.pump();
    lefts.push_back(b.d.s->window_rect(b.h)->left);
    b.clock.advance(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(lefts.front(), start.left);
  EXPECT_EQ(lefts.back(), start.left - 150);  // reached after 150 ms
  for (std::size_t i = 1; i < lefts.size(); ++i) EXPECT_LE(lefts[i], lefts[i - 1]);
  EXPECT_FALSE(b.record.slide_path);

  // A hide command during a slide stops it.
  b.host->hide_target = ScreenPoint{0, 0};
  b.host->commands.push_back({4, "", 0, 0});
  ASSERT_TRUE(b.tick());
  EXPECT_TRUE(b.record.slide_path);
  b.host->commands.push_back({0, "", 0, 0});
  ASSERT_TRUE(b.tick());
  EXPECT_FALSE(b.record.slide_path);
}

TEST(NativeHostWindow, AMinimisedWindowSavesNoGeometry) {
  Bridge b;
  b.d.pump();
  ASSERT_TRUE(b.tick());
  const std::size_t saved = b.host->saves.size();
  b.d.s->set_window_pos(b.h, 0, 300, 200, 0, 0, p::kSwpNoSize | p::kSwpNoZOrder | p::kSwpNoActivate);
  ASSERT_TRUE(b.tick());
  ASSERT_EQ(b.host->saves.size(), saved + 1);  // a move is saved
  EXPECT_EQ(b.host->saves.back()[0], 300);
  b.d.s->user_minimize(b.h);
  ASSERT_TRUE(b.tick());
  ASSERT_TRUE(b.tick());
  EXPECT_EQ(b.host->saves.size(), saved + 1);
}

TEST(NativeHostWindow, FocusHandoffWhileNotInFrontSendsOnlyTheChromeState) {
  Bridge b;
  b.d.pump();
  b.host->front = false;
  const auto handed = handle_clipboard_host_chrome(b.h, b.context);
  ASSERT_FALSE(handed);
  EXPECT_EQ(handed.error(), "Clipboard input ownership has ended; focus handoff was cancelled.");
  EXPECT_EQ(b.host->chrome_commands, 1);
  EXPECT_FALSE(native_window_work_pending(b.h));
}

}  // namespace
}  // namespace vantrell::ui
