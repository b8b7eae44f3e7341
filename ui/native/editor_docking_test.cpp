#include "ui/native/editor_docking.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_pump_thread.h"
#include "ui/native/native_test_support.h"

namespace vantrell::ui {
namespace {

namespace p = platform;
using testing::GlueDesk;

TEST(EditorDocking, DockingRectangleTable) {
  struct Case {
    p::Rect companion;  // visible, left/top/right/bottom
    std::int32_t preferred, minimum, work_left, work_width;
    bool may_shift;
    DockedRect expected;
  };
  const Case cases[] = {
      // Room to the right: the preferred width.
      {{100, 50, 500, 650}, 600, 300, 0, 1920, true, {100, 500, 50, 600, 600}},
      // The work area beside the companion's width bounds the width from above.
      {{1000, 50, 1400, 650}, 600, 300, 0, 900, false, {1000, 1400, 50, 500, 600}},
      // Less than the minimum beside it: the minimum.
      {{0, 0, 600, 400}, 500, 300, 0, 800, false, {0, 600, 0, 300, 400}},
      // At the right edge, shifting allowed: the companion moves left.
      {{1500, 50, 1900, 650}, 600, 300, 0, 1920, true, {920, 1320, 50, 600, 600}},
      // Without shifting the companion stays where it is.
      {{1500, 50, 1900, 650}, 600, 300, 0, 1920, false, {1500, 1900, 50, 600, 600}},
      // A second monitor: clamped into its work area.
      {{1800, 0, 2200, 500}, 400, 200, 1920, 1920, true, {1920, 2320, 0, 400, 500}},
      // A companion wider than its monitor: shifted past the left edge.
      {{0, 0, 1000, 400}, 400, 300, 0, 800, true, {-500, 500, 0, 300, 400}},
      // Minimum and preferred below 1, an empty work area.
      {{0, 0, 100, 100}, 0, 0, 0, 0, false, {0, 100, 0, 1, 100}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dock_editor_rect(c.companion, c.preferred, c.minimum, c.work_left, c.work_width, c.may_shift),
              c.expected)
        << c.companion.left << " pref " << c.preferred << " min " << c.minimum;
  }
}

TEST(EditorDocking, RefusesSelfChildAndForeignThreadWindows) {
  GlueDesk d;
  const Hwnd companion = d.window({100, 100, 500, 700});
  const Hwnd editor = d.window({600, 100, 900, 700});
  p::CreateWindowSpec child_spec;
  child_spec.class_name = "GlueWindow";
  child_spec.style = p::kWsChild | p::kWsVisible;
  child_spec.width = 50;
  child_spec.height = 50;
  child_spec.parent = companion;
  const Hwnd child = d.s->create_window(child_spec);
  p::sim::PumpThread other(*d.s);
  const Hwnd foreign = other.run([&] { return d.window({0, 0, 200, 200}); });

  for (auto [a, b] : {std::pair{editor, editor}, std::pair{child, companion}, std::pair{editor, child},
                      std::pair{foreign, companion}, std::pair{editor, foreign}, std::pair{Hwnd{0}, companion}}) {
    const auto docked = dock_editor_window(a, b, 300);
    ASSERT_FALSE(docked);
    EXPECT_EQ(docked.error(), "Editor docking requires two owned root windows on this UI thread.");
  }
  EXPECT_EQ(editor_dock_token(editor), 0u);
}

TEST(EditorDocking, FollowsTheCompanionAndGivesItsPlaceBack) {
  GlueDesk d;
  d.s->set_monitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, true}});
  const Hwnd companion = d.window({1500, 100, 1900, 700});
  const Hwnd editor = d.window({0, 0, 500, 600});
  ASSERT_TRUE(dock_editor_window(editor, companion, 300));
  d.pump();
  const auto c = *window_frame_geometry(companion);
  const auto e = *window_frame_geometry(editor);
  EXPECT_EQ(e.visible.left, c.visible.right);
  EXPECT_EQ(e.visible.top, c.visible.top);
  EXPECT_EQ(e.visible.height(), c.visible.height());
  EXPECT_LE(e.visible.right, 1920);
  EXPECT_LT(c.window.left, 1500);  // shifted left to make room
  EXPECT_EQ(d.s->get_window(editor, p::kGwOwner), companion);
  EXPECT_NE(d.ex_style(editor) & p::kWsExToolWindow, 0u);

  // Dragging the docked window's caption or left edge does nothing; its right
  // edge sizes it.
  const p::Point mid{(e.window.left + e.window.right) / 2, e.window.top + 10};
  EXPECT_EQ(d.s->send_message(editor, p::kWmNcHitTest, 0, testing::pack_point(mid)), p::kHtClient);
  EXPECT_EQ(d.s->send_message(editor, p::kWmSysCommand, p::kScMove, 0), 0);

  // Closing the docked window moves the companion back.
  d.s->destroy_window(editor);
  d.pump();
  EXPECT_EQ(d.s->window_rect(companion)->left, 1500);

  // Docking the same pair again after the user moved the companion never
  // shifts it back later.
  const Hwnd editor2 = d.window({0, 0, 500, 600});
  ASSERT_TRUE(dock_editor_window(editor2, companion, 300));
  d.pump();
  const std::int32_t shifted = d.s->window_rect(companion)->left;
  d.s->send_message(companion, p::kWmEnterSizeMove, 0, 0);
  d.s->set_window_pos(companion, 0, shifted - 100, 100, 0, 0, p::kSwpNoSize | p::kSwpNoZOrder | p::kSwpNoActivate);
  d.pump();
  d.s->destroy_window(editor2);
  d.pump();
  EXPECT_EQ(d.s->window_rect(companion)->left, shifted - 100);
}

TEST(EditorDocking, HidingTheCompanionHidesTheDockedWindow) {
  GlueDesk d;
  const Hwnd companion = d.window({100, 100, 500, 700});
  const Hwnd editor = d.window({0, 0, 500, 600});
  ASSERT_TRUE(dock_editor_window(editor, companion, 300));
  d.pump();
  EXPECT_TRUE(d.s->is_window_visible(editor));
  d.s->show_window(companion, p::kSwHide);
  d.pump();
  EXPECT_FALSE(d.s->is_window_visible(editor));
  d.s->show_window(companion, p::kSwShowNa);
  d.pump();
  EXPECT_TRUE(d.s->is_window_visible(editor));
}

}  // namespace
}  // namespace vantrell::ui
