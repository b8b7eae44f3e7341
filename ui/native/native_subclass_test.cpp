#include "ui/native/native_subclass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/native/caption_regions.h"
#include "ui/native/clipboard_window_policy.h"
#include "ui/native/native_dispatcher.h"
#include "ui/native/native_test_support.h"

namespace vantrell::ui {
namespace {

namespace p = platform;
using testing::GlueDesk;
using testing::pack_point;

constexpr std::uint32_t kFrame = p::kWsCaption | p::kWsThickFrame | p::kWsSysMenu | p::kWsMaximizeBox | p::kWsVisible;

// A window with the native subclass and a caption region over the top 30
// device-independent pixels, with a button hole at x 300..340.
struct CaptionWindow {
  GlueDesk d;
  Hwnd h;
  explicit CaptionWindow(std::uint32_t style = kFrame) : h(d.window({100, 100, 500, 400}, style)) {
    EXPECT_TRUE(register_native_window_dispatcher(h));
    publish();
  }
  p::Rect client() { return *d.s->client_rect(h); }
  void publish() {
    const p::Rect c = client();
    const float w = static_cast<float>(c.width());
    const float ht = static_cast<float>(c.height());
    publish_caption_region(h, CaptionFrame{w, ht, 1.0f, bounds_from(0, 0, w, ht)}, bounds_from(0, 0, w, 30));
    add_caption_hole(h, bounds_from(0, 0, w, ht), bounds_from(300, 0, 40, 30));
  }
  std::int64_t hit(p::Point client_point) {
    const p::Point screen = *d.s->client_to_screen(h, client_point);
    return d.s->send_message(h, p::kWmNcHitTest, 0, pack_point(screen));
  }
};

TEST(CaptionRegions, CaptionExcludesItsRightAndBottomEdgesAndHolesIncludeTheirs) {
  CaptionWindow w;
  const p::Rect c = w.client();
  const std::int32_t width = c.width();
  const std::int32_t height = c.height();
  EXPECT_EQ(caption_hit_test(w.h, 50, 0, width, height, 96), CaptionHit::Caption);
  EXPECT_EQ(caption_hit_test(w.h, 50, 29, width, height, 96), CaptionHit::Caption);
  EXPECT_EQ(caption_hit_test(w.h, 50, 30, width, height, 96), CaptionHit::NotCaption);
  EXPECT_EQ(caption_hit_test(w.h, 299, 10, width, height, 96), CaptionHit::Caption);
  EXPECT_EQ(caption_hit_test(w.h, 300, 10, width, height, 96), CaptionHit::NotCaption);  // hole's left edge
  EXPECT_EQ(caption_hit_test(w.h, 340, 10, width, height, 96), CaptionHit::NotCaption);  // and its right edge
  EXPECT_EQ(caption_hit_test(w.h, 341, 10, width, height, 96), CaptionHit::Caption);
  EXPECT_EQ(caption_hit_test(w.h, -1, 10, width, height, 96), CaptionHit::NotCaption);
  // Another client size or DPI: unknown.
  EXPECT_EQ(caption_hit_test(w.h, 50, 10, width + 1, height, 96), CaptionHit::Unknown);
  EXPECT_EQ(caption_hit_test(w.h, 50, 10, width, height, 120), CaptionHit::Unknown);
}

TEST(CaptionRegions, ASizeChangeStopsTheDragUntilTheNextPublication) {
  CaptionWindow w(p::kWsCaption | p::kWsSysMenu | p::kWsVisible);  // no sizing frame: caption or client
  EXPECT_EQ(w.hit({50, 10}), p::kHtCaption);
  EXPECT_EQ(w.hit({320, 10}), p::kHtClient);
  ASSERT_TRUE(w.d.s->set_window_pos(w.h, 0, 0, 0, 420, 320, p::kSwpNoMove | p::kSwpNoZOrder | p::kSwpNoActivate));
  // The default hit test answers now: a point inside the client area.
  EXPECT_EQ(w.hit({50, 10}), p::kHtClient);
  w.publish();
  EXPECT_EQ(w.hit({50, 10}), p::kHtCaption);
}

TEST(NativeSubclass, SizingBordersInsideTheClientAreaAt96Dpi) {
  // Another resizable window: 8 pixels, outside the caption too.
  CaptionWindow other;
  const p::Rect c = other.client();
  EXPECT_EQ(other.hit({7, 100}), p::kHtLeft);
  EXPECT_EQ(other.hit({8, 100}), p::kHtClient);
  EXPECT_EQ(other.hit({c.width() - 8, 100}), p::kHtRight);
  EXPECT_EQ(other.hit({50, 7}), p::kHtTop);
  EXPECT_EQ(other.hit({50, 8}), p::kHtCaption);

  // The clipboard window: 3 pixels.
  CaptionWindow clip;
  ASSERT_TRUE(register_clipboard_window_policy(clip.h));
  const p::Rect cc = clip.client();
  EXPECT_EQ(clip.hit({2, 100}), p::kHtLeft);
  EXPECT_EQ(clip.hit({3, 100}), p::kHtClient);
  EXPECT_EQ(clip.hit({cc.width() - 3, cc.height() - 3}), p::kHtBottomRight);
  EXPECT_EQ(clip.hit({50, 2}), p::kHtTop);
  EXPECT_EQ(clip.hit({50, 3}), p::kHtCaption);
  EXPECT_EQ(clip.hit({320, 10}), p::kHtClient);
  // Zoomed or without a sizing frame: no borders.
  clip.d.s->set_window_long(clip.h, p::kGwlStyle, clip.d.style(clip.h) & ~p::kWsThickFrame);
  EXPECT_EQ(clip.hit({2, 100}), p::kHtClient);
}

TEST(NativeSubclass, WithoutACaptionRegionTheDefaultHitTestStands) {
  GlueDesk d;
  const Hwnd h = d.window({100, 100, 500, 400}, kFrame);
  ASSERT_TRUE(register_native_window_dispatcher(h));
  EXPECT_EQ(d.s->send_message(h, p::kWmNcHitTest, 0, pack_point({300, 104})), p::kHtTop);
  EXPECT_EQ(d.s->send_message(h, p::kWmNcHitTest, 0, pack_point({300, 120})), p::kHtCaption);
  EXPECT_EQ(set_hit_test_passthrough(true), false);
  EXPECT_EQ(d.s->send_message(h, p::kWmNcHitTest, 0, pack_point({300, 104})), p::kHtClient);
  set_hit_test_passthrough(false);
}

TEST(NativeSubclass, TheClipboardWindowNeverMaximisesAndMovesWithoutItsSizingFrame) {
  GlueDesk d;
  const Hwnd h = d.window({100, 100, 500, 400}, kFrame);
  ASSERT_TRUE(register_native_window_dispatcher(h));
  ASSERT_TRUE(register_clipboard_window_policy(h));
  EXPECT_EQ(d.style(h) & p::kWsMaximizeBox, 0u);
  EXPECT_NE(d.style(h) & p::kWsThickFrame, 0u);
  d.s->set_window_long(h, p::kGwlStyle, d.style(h) | p::kWsMaximizeBox);
  EXPECT_EQ(d.style(h) & p::kWsMaximizeBox, 0u);

  d.s->send_message(h, p::kWmSysCommand, p::kScMaximize, 0);
  d.s->send_message(h, p::kWmNcLButtonDblClk, p::kHtCaption, 0);
  EXPECT_FALSE(d.s->is_zoomed(h));

  // During the move loop the frame is gone; afterwards it is back.
  std::vector<std::uint32_t> styles_while_moving;
  d.s->set_window_subclass(
      h,
      [](Hwnd window, std::uint32_t m, std::uint64_t wp, std::int64_t lp, std::uint64_t, std::uint64_t data) {
        auto* seen = reinterpret_cast<std::vector<std::uint32_t>*>(static_cast<std::intptr_t>(data));
        if (m == p::kWmMoving) {
          seen->push_back(static_cast<std::uint32_t>(native_platform()->windows->get_window_long(window, p::kGwlStyle)));
        }
        return native_platform()->windows->def_subclass_proc(window, m, wp, lp);
      },
      7, static_cast<std::uint64_t>(reinterpret_cast<std::intptr_t>(&styles_while_moving)));
  // The logger runs after the native subclass: install the native one again on top.
  d.s->remove_window_subclass(h, &native_window_subclass_proc, kNativeSubclassId);
  d.s->set_window_subclass(h, &native_window_subclass_proc, kNativeSubclassId, kSubclassDispatcherOnly);
  d.s->queue_move_size_script({{{160, 130}, {260, 190}}, false});
  d.s->send_message(h, p::kWmSysCommand, p::kScMove, 0);
  ASSERT_FALSE(styles_while_moving.empty());
  for (std::uint32_t style : styles_while_moving) EXPECT_EQ(style & p::kWsThickFrame, 0u);
  EXPECT_NE(d.style(h) & p::kWsThickFrame, 0u);
  EXPECT_EQ(take_native_window_error(h), std::nullopt);

  // A frame change by someone else while nothing of ours is writing is the
  // new wish: the frame stays off after the next move.
  d.s->set_window_long(h, p::kGwlStyle, d.style(h) & ~p::kWsThickFrame);
  d.s->queue_move_size_script({{{170, 140}}, false});
  d.s->send_message(h, p::kWmSysCommand, p::kScMove, 0);
  EXPECT_EQ(d.style(h) & p::kWsThickFrame, 0u);
}

TEST(NativeSubclass, FixedHeightPlacementHoldsTheMinimumTrackHeight) {
  GlueDesk d;
  const Hwnd h = d.window({100, 100, 500, 400}, kFrame);
  ASSERT_TRUE(register_native_window_dispatcher(h));
  ASSERT_TRUE(register_clipboard_window_policy(h));
  auto min_track_height = [&] {
    p::MinMaxInfo info{};
    d.s->send_message(h, p::kWmGetMinMaxInfo, 0, static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(&info)));
    return info.min_track_size.y;
  };
  const std::int32_t untouched = min_track_height();

  ASSERT_TRUE(apply_clipboard_placement(h, 300, 36, std::nullopt, true));
  const p::Rect outer = *d.s->window_rect(h);
  const p::Rect client = *d.s->client_rect(h);
  EXPECT_EQ(client.height(), 36);
  EXPECT_EQ(client.width(), 300);
  EXPECT_EQ(min_track_height(), outer.height() - client.height() + 36);
  EXPECT_EQ(d.style(h) & p::kWsThickFrame, 0u);  // a fixed height is not resizable

  for (double bad : {0.0, -4.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    const auto placed = apply_clipboard_placement(h, 300, bad, std::nullopt, true);
    ASSERT_FALSE(placed);
    EXPECT_EQ(placed.error(), "Invalid native client size.");
  }
  ASSERT_TRUE(apply_clipboard_placement(h, 300, 500, ScreenPosition{40, 50}, false));
  EXPECT_EQ(min_track_height(), untouched);
  EXPECT_NE(d.style(h) & p::kWsThickFrame, 0u);
  EXPECT_EQ(d.s->window_rect(h)->left, 40);
}

TEST(NativeSubclass, ClipboardPolicyRefusesWindowsOfOtherThreads) {
  GlueDesk d;
  const auto refused = register_clipboard_window_policy(Hwnd{12345});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Clipboard movement policy requires an owned UI-thread window.");
}

}  // namespace
}  // namespace vantrell::ui
