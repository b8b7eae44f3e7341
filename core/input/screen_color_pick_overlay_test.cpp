// The screen eyedropper on the simulated desktop: its panel geometry, and
// whole picks driven by the user's mouse and keys on another thread.

#include "core/input/screen_color_pick_overlay.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "core/host/runtime_modes.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_session.h"
#include "platform/sim/temp_folder.h"
#include "platform/system_facts.h"

namespace vantrell {
namespace {

using platform::Point;
using platform::Rect;
using PickResult = std::expected<std::optional<PickedColor>, std::string>;

TEST(ScreenColorPickerTest, PanelGeometryFollowsTheScale) {
  const PickerPanelGeometry at4 = picker_panel_geometry(4.0);
  EXPECT_EQ(at4.width, 456);
  EXPECT_EQ(at4.height, 552);
  const PickerPanelGeometry at1 = picker_panel_geometry(1.0);
  EXPECT_EQ((std::vector<std::int32_t>{at1.cell, at1.border, at1.label_height, at1.width, at1.height}),
            (std::vector<std::int32_t>{10, 2, 24, 114, 138}));
  EXPECT_EQ(picker_panel_geometry(0.01).cell, 1);
}

TEST(ScreenColorPickerTest, ThePanelFlipsAtTheRightAndBottomEdgesAndStaysOnScreen) {
  const PickerPanelGeometry g = picker_panel_geometry(1.0);  // 114 × 138, offset 24
  struct Case {
    Point pointer;
    Rect panel;
  };
  const Case cases[] = {
      {{100, 100}, {124, 124, 238, 262}},       // right of and below the pointer
      {{1900, 100}, {1762, 124, 1876, 262}},    // flipped left at the right edge
      {{100, 1000}, {124, 838, 238, 976}},      // flipped up at the bottom edge
      {{1900, 1070}, {1762, 908, 1876, 1046}},  // both
      {{10, 10}, {34, 34, 148, 172}},
  };
  for (const Case& c : cases) EXPECT_EQ(place_picker_panel(c.pointer, 1920, 1080, g), c.panel) << c.pointer.x;
  // A screen narrower than the panel keeps it at the left edge.
  EXPECT_EQ(place_picker_panel({50, 50}, 100, 1080, g).left, 0);
}

TEST(ScreenColorPickerTest, LabelsAndCentreFrames) {
  EXPECT_EQ(picker_colour_label({255, 255, 255}), "#FFFFFF");
  EXPECT_EQ(picker_colour_label({0x12, 0xAB, 0x09}), "#12AB09");
  EXPECT_FALSE(picker_colour_is_dark({255, 255, 255}));
  EXPECT_TRUE(picker_colour_is_dark({0, 0, 0}));
  EXPECT_TRUE(picker_colour_is_dark({0x30, 0x60, 0x90}));
}

class ScreenColorPickTest : public ::testing::Test {
 protected:
  ScreenColorPickTest() : sim_(platform::sim::make_test_desktop(temp_.path())) {
    clear_headless_flag_for_tests();
    sim_.desktop.system->environment().set("VANTRELL_LISKER_ALLOW_DIALOGS", "1");
  }

  platform::sim::SimSession& session() { return *sim_.session; }

  std::future<PickResult> start(PickContinueCheck keep_going = {}) {
    return std::async(std::launch::async, [this, keep_going] {
      return pick_screen_color(sim_.desktop, clock_, owner_, keep_going);
    });
  }

  platform::Hwnd picker_window() {
    for (int i = 0; i < 500; ++i) {
      for (platform::Hwnd w : sim_.desktop.windows->enum_windows()) {
        if (sim_.desktop.windows->class_name(w) == std::string(kPickerClassName)) return w;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "no picker window";
    return 0;
  }

  bool drawn(std::string_view label) {
    for (int i = 0; i < 500; ++i) {
      for (const auto& text : session().drawn_texts()) {
        if (text.text == label) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  PickResult finish(std::future<PickResult>& pick) {
    if (pick.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << "the pick did not end";
      clock_.advance(std::chrono::minutes(2));
    }
    return pick.get();
  }

  // A program window filled with one colour.
  platform::Hwnd coloured_window(Rect rect, PickedColor colour) {
    platform::sim::ProgramWindowSpec spec;
    spec.pid = session().create_program("C:\\Apps\\paint.exe");
    spec.rect = rect;
    spec.style = 0;
    const platform::Hwnd window = session().create_program_window(spec);
    session().set_painter(window, [colour](std::int32_t w, std::int32_t h, std::uint8_t* pixels) {
      for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(w) * h; ++i) {
        pixels[i * 4] = colour.blue;
        pixels[i * 4 + 1] = colour.green;
        pixels[i * 4 + 2] = colour.red;
      }
    });
    return window;
  }
  platform::Hwnd white_window() { return coloured_window({200, 200, 400, 400}, {255, 255, 255}); }

  platform::sim::TempFolder temp_;
  platform::sim::SimDesktop sim_;
  ManualClock clock_;
  platform::Hwnd owner_ = 0;
};

TEST_F(ScreenColorPickTest, AClickPicksThePixelUnderThePointer) {
  white_window();
  coloured_window({500, 500, 700, 700}, {0x12, 0xAB, 0x09});
  session().set_cursor({600, 600});
  auto pick = start();
  picker_window();
  EXPECT_TRUE(drawn("#12AB09"));
  ASSERT_FALSE(session().framed_rects().empty());
  EXPECT_EQ(session().framed_rects().back().colour, 0xFFFFFFu) << "a dark centre gets a white frame";
  session().user_mouse(platform::kWmMouseMove, {300, 300});
  EXPECT_TRUE(drawn("#FFFFFF"));
  EXPECT_EQ(session().framed_rects().back().colour, 0x000000u) << "a light centre gets a black frame";
  session().user_click({300, 300});
  const PickResult result = finish(pick);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(*result, (PickedColor{255, 255, 255}));
  EXPECT_EQ(session().live_fonts(), 0u);
  const auto texts = session().drawn_texts();
  EXPECT_EQ(texts.back().font.face, "Segoe UI");
  EXPECT_EQ(texts.back().font.height, 16);
  EXPECT_EQ(texts.back().colour, 0xFFFFFFu);
}

TEST_F(ScreenColorPickTest, EscARightClickOrLosingTheForegroundEndWithoutAColour) {
  const platform::Hwnd other = white_window();
  const std::vector<std::function<void()>> endings = {
      [&] { session().user_key(platform::kVkEscape, true); },
      [&] { session().user_click({50, 50}, platform::kVkRButton); },
      [&] { session().user_activate(other); },
  };
  for (std::size_t i = 0; i < endings.size(); ++i) {
    auto pick = start();
    const platform::Hwnd window = picker_window();
    for (int wait = 0; wait < 500 && sim_.desktop.windows->foreground_window() != window; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    endings[i]();
    const PickResult result = finish(pick);
    ASSERT_TRUE(result) << i << ": " << result.error();
    EXPECT_EQ(*result, std::nullopt) << i;
    EXPECT_FALSE(sim_.desktop.windows->is_window(window)) << i;
  }
}

TEST_F(ScreenColorPickTest, TheOwnerComesBackWhenTheUserEndedThePick) {
  owner_ = white_window();
  auto pick = start();
  const platform::Hwnd window = picker_window();
  for (int wait = 0; wait < 500 && sim_.desktop.windows->foreground_window() != window; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  session().user_key(platform::kVkEscape, true);
  ASSERT_TRUE(finish(pick));
  EXPECT_EQ(sim_.desktop.windows->foreground_window(), owner_);
}

TEST_F(ScreenColorPickTest, AnUnusableVirtualScreenIsAnError) {
  session().set_monitors({});
  const PickResult result = pick_screen_color(sim_.desktop, clock_, 0, {});
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "无法确定屏幕范围。");
}

TEST_F(ScreenColorPickTest, NoActivationWithinTwoSecondsIsAnError) {
  session().set_foreground_policy(platform::sim::ForegroundPolicy::Refuse);
  auto pick = start();
  picker_window();
  clock_.advance(std::chrono::milliseconds(1999));
  EXPECT_EQ(pick.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  clock_.advance(std::chrono::milliseconds(1));
  const PickResult result = finish(pick);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "屏幕吸管未能获得焦点。");
}

TEST_F(ScreenColorPickTest, TheCallerEndsThePickAndSixtySecondsEndIt) {
  std::atomic<bool> wanted = true;
  auto pick = start([&] { return wanted.load(); });
  picker_window();
  wanted = false;
  PickResult result = finish(pick);
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, std::nullopt);

  auto timed = start();
  picker_window();
  clock_.advance(std::chrono::seconds(60));
  result = finish(timed);
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, std::nullopt);
}

TEST_F(ScreenColorPickTest, AClassThatCannotBeRegisteredFailsEveryLaterPick) {
  session().fail_next(platform::sim::SimOp::RegisterClass, 5);
  for (int i = 0; i < 2; ++i) {
    const PickResult result = pick_screen_color(sim_.desktop, clock_, 0, {});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "无法注册屏幕吸管窗口。");
  }
}

TEST_F(ScreenColorPickTest, WithoutDialogsNothingIsPicked) {
  sim_.desktop.system->environment().set("VANTRELL_LISKER_ALLOW_DIALOGS", "0");
  const PickResult result = pick_screen_color(sim_.desktop, clock_, 0, {});
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, std::nullopt);
  EXPECT_EQ(session().drawn_texts().size(), 0u);
}

}  // namespace
}  // namespace vantrell
