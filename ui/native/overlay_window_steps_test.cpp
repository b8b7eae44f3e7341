#include "ui/native/overlay_window_steps.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ui/native/native_test_support.h"

namespace vantrell::ui {
namespace {

namespace p = platform;
using testing::GlueDesk;

struct OverlaySteps : ::testing::Test {
  GlueDesk desk;
  Hwnd owner = desk.window({100, 100, 600, 500});
  Hwnd overlay = desk.window({0, 0, 50, 50}, p::kWsPopup);
  int repaints = 0;

  OverlaySteps() {
    desk.s->set_foreground_window(owner);
    desk.pump();
  }
  OverlayPlacement at(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    return OverlayPlacement{x, y, w, h, owner, 0};
  }
};

TEST_F(OverlaySteps, HiddenOverlayBecomesOwnedTopmostToolWindowWithoutTakingTheForeground) {
  ASSERT_TRUE(place_native_overlay_window(at(300, 200, 328, 88), overlay));
  EXPECT_TRUE(desk.s->is_window_visible(overlay));
  EXPECT_EQ(desk.s->window_rect(overlay), (p::Rect{300, 200, 628, 288}));
  const std::uint32_t ex = desk.ex_style(overlay);
  EXPECT_NE(ex & p::kWsExTopmost, 0u);
  EXPECT_NE(ex & p::kWsExToolWindow, 0u);
  EXPECT_NE(ex & p::kWsExNoActivate, 0u);
  EXPECT_EQ(ex & p::kWsExAppWindow, 0u);
  EXPECT_EQ(desk.s->get_window(overlay, p::kGwOwner), owner);
  EXPECT_EQ(desk.s->foreground_window(), owner);
}

TEST_F(OverlaySteps, InvalidOwnerOrGeometryChangesNothing) {
  for (OverlayPlacement bad : {at(0, 0, 0, 10), at(0, 0, 10, -1), OverlayPlacement{0, 0, 10, 10, 0, 1},
                               OverlayPlacement{0, 0, 10, 10, 0xDEAD, 1}}) {
    auto r = place_native_overlay_window(bad, overlay);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "Overlay owner or geometry is invalid.");
  }
  EXPECT_FALSE(desk.s->is_window_visible(overlay));
  EXPECT_EQ(desk.ex_style(overlay) & p::kWsExToolWindow, 0u);
}

TEST_F(OverlaySteps, VisibleOverlayMovesWithoutResizing) {
  ASSERT_TRUE(place_native_overlay_window(at(300, 200, 100, 80), overlay));
  ASSERT_TRUE(place_native_overlay_window(at(300, 200, 100, 80), overlay));
  ASSERT_TRUE(place_native_overlay_window(at(10, 20, 100, 80), overlay));
  EXPECT_EQ(desk.s->window_rect(overlay), (p::Rect{10, 20, 110, 100}));
  EXPECT_EQ(desk.s->foreground_window(), owner);
}

TEST_F(OverlaySteps, InputRegionsTakeOnlyTheListedRectangles) {
  ASSERT_TRUE(place_native_overlay_window(at(0, 0, 400, 300), overlay));
  ASSERT_TRUE(set_native_popup_input_regions(overlay, {{0, 0, 100, 50}, {0, 0, 0, 40}}));
  EXPECT_EQ(desk.s->window_from_point({50, 20}), overlay);
  EXPECT_NE(desk.s->window_from_point({200, 200}), overlay);
  // The same list again is a no-op; a bad list leaves the region as it was.
  ASSERT_TRUE(set_native_popup_input_regions(overlay, {{0, 0, 100, 50}}));
  for (RegionRect bad : {RegionRect{0, 0, -1, 5}, RegionRect{0, 0, NAN, 5}, RegionRect{0, 0, INFINITY, 5}}) {
    auto r = set_native_popup_input_regions(overlay, {bad});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "Cannot set native popup input regions.");
  }
  EXPECT_EQ(desk.s->window_from_point({50, 20}), overlay);
  ASSERT_TRUE(set_native_popup_input_regions(overlay, {{0, 0, 100, 50}, {150, 150, 100, 100}}));
  EXPECT_EQ(desk.s->window_from_point({200, 200}), overlay);
}

}  // namespace
}  // namespace vantrell::ui
