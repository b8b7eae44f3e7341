#include "core/windows/window_edge_docking.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/sim/sim_session.h"

namespace vantrell {
namespace {

platform::sim::MonitorState screen(platform::Rect monitor, platform::Rect work, std::uint32_t dpi = 96,
                                   bool readable = true) {
  platform::sim::MonitorState m;
  m.monitor = monitor;
  m.work = work;
  m.dpi = dpi;
  m.readable = readable;
  return m;
}

// One 1920x1080 monitor with the taskbar at the bottom.
const DockRect kMonitor{0, 0, 1920, 1080};
const DockRect kWork{0, 0, 1920, 1040};
const std::vector<DockRect> kOneScreen{kWork};

TEST(WindowEdgeDocking, DockedAtEachOpenEdgeButNotAtTheTaskbar) {
  struct Case {
    const char* name;
    DockRect frame;
    DockEdge edge;  // of the inflated frame
    bool docked;
  };
  const Case cases[] = {
      {"left, 40 px past", {-40, 300, 400, 500}, DockEdge::Left, true},
      {"top", {600, -100, 400, 300}, DockEdge::Top, true},
      {"right", {1700, 300, 400, 500}, DockEdge::Right, true},
      {"bottom is the taskbar", {600, 900, 400, 300}, DockEdge::Taskbar, false},
      {"near the left within snap", {15, 300, 400, 500}, DockEdge::Left, true},
      {"beyond the snap distance", {30, 300, 400, 500}, DockEdge::None, false},
      {"top and left, wider than high", {-50, -50, 600, 300}, DockEdge::Top, true},
      {"top and left, higher than wide", {-50, -50, 300, 600}, DockEdge::Left, true},
      {"bottom and left", {-50, 900, 600, 300}, DockEdge::Taskbar, false},
      {"right and top, higher than wide", {1700, -50, 300, 600}, DockEdge::Right, true},
      {"right and top, wider than high", {1500, -50, 600, 300}, DockEdge::Top, true},
      {"off every screen", {3000, 3000, 100, 100}, DockEdge::Taskbar, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dock_edge(inflate_frame(c.frame), kWork, DockEdge::Bottom, kOneScreen, 20), c.edge) << c.name;
    EXPECT_EQ(is_window_docked(c.frame, kWork, kMonitor, kOneScreen, 20), c.docked) << c.name;
  }
}

TEST(WindowEdgeDocking, SharedEdgesBetweenMonitorsAreClosed) {
  const DockRect left_work{0, 0, 1920, 1040};
  const DockRect right_work{1920, 0, 1920, 1040};
  const std::vector<DockRect> areas{left_work, right_work};
  EXPECT_FALSE(is_open_edge(left_work, DockEdge::Right, areas));
  EXPECT_FALSE(is_open_edge(right_work, DockEdge::Left, areas));
  EXPECT_TRUE(is_open_edge(left_work, DockEdge::Left, areas));
  // A copy of the area itself does not close its edges.
  EXPECT_TRUE(is_open_edge(left_work, DockEdge::Right, std::vector<DockRect>{left_work, {1, 0, 1920, 1041}}));

  const DockRect across{1700, 300, 400, 500};
  EXPECT_FALSE(is_window_docked(across, left_work, DockRect{0, 0, 1920, 1080}, areas, 20));
  const DockRect inside_outer{10, 300, 400, 500};
  EXPECT_TRUE(is_window_docked(inside_outer, left_work, DockRect{0, 0, 1920, 1080}, areas, 20));
  // The same distance is beyond a 20-pixel snap only when the DPI says so.
  const DockRect near_top{600, 25, 400, 300};
  EXPECT_FALSE(is_window_docked(near_top, left_work, DockRect{0, 0, 1920, 1080}, areas, 20));
  EXPECT_TRUE(is_window_docked(near_top, left_work, DockRect{0, 0, 1920, 1080}, areas, 30));
}

TEST(WindowEdgeDocking, AreasTouchingAtACornerCloseBothEdges) {
  // The spans count as overlapping within one pixel, so a monitor placed
  // diagonally against the corner closes the two edges that meet there.
  const DockRect work{0, 0, 1920, 1040};
  const std::vector<DockRect> corner{work, {1920, 1040, 1920, 1040}};
  EXPECT_FALSE(is_open_edge(work, DockEdge::Right, corner));
  EXPECT_FALSE(is_open_edge(work, DockEdge::Bottom, corner));
  EXPECT_TRUE(is_open_edge(work, DockEdge::Left, corner));
  EXPECT_TRUE(is_open_edge(work, DockEdge::Top, corner));
  const std::vector<DockRect> upper_corner{work, {1920, -1080, 1920, 1080}};
  EXPECT_FALSE(is_open_edge(work, DockEdge::Right, upper_corner));
  EXPECT_FALSE(is_open_edge(work, DockEdge::Top, upper_corner));
  EXPECT_TRUE(is_open_edge(work, DockEdge::Bottom, upper_corner));
  // Two pixels further along, the corners no longer meet.
  const std::vector<DockRect> apart{work, {1920, 1042, 1920, 1040}};
  EXPECT_TRUE(is_open_edge(work, DockEdge::Right, apart));
  EXPECT_TRUE(is_open_edge(work, DockEdge::Bottom, apart));

  const DockRect past_right{1700, 300, 400, 500};
  EXPECT_FALSE(is_window_docked(past_right, work, DockRect{0, 0, 1920, 1080}, corner, 20));
  EXPECT_TRUE(is_window_docked(past_right, work, DockRect{0, 0, 1920, 1080}, apart, 20));
  EXPECT_EQ(bring_back_position(past_right, work, corner), std::nullopt);
}

TEST(WindowEdgeDocking, BringBackCountsTheThreePixelMargin) {
  EXPECT_EQ(bring_back_position({2, 300, 400, 500}, kWork, kOneScreen), (DockPoint{0, 300}));
  EXPECT_EQ(bring_back_position({3, 300, 400, 500}, kWork, kOneScreen), std::nullopt);
  EXPECT_EQ(bring_back_position({1700, 900, 400, 300}, kWork, kOneScreen), (DockPoint{1520, 740}));
  EXPECT_EQ(bring_back_position({600, -80, 400, 300}, kWork, kOneScreen), (DockPoint{600, 0}));
  // A closed edge is left alone.
  const std::vector<DockRect> two{kWork, {1920, 0, 1920, 1040}};
  EXPECT_EQ(bring_back_position({1700, 300, 400, 500}, kWork, two), std::nullopt);
}

TEST(WindowEdgeDocking, EaseOutPath) {
  const auto path = ease_out_path(0, 0, 150, 300);
  EXPECT_EQ(path.front(), (DockPoint{0, 0}));
  EXPECT_EQ(path.back(), (DockPoint{150, 300}));
  EXPECT_NEAR(path[3].x, 73.2, 1e-9);
  EXPECT_NEAR(path[3].y, 146.4, 1e-9);
  EXPECT_NEAR(path[1].x / 150, 0.18696, 1e-5);
  EXPECT_NEAR(path[7].x / 150, 0.84830, 1e-5);
  EXPECT_NEAR(path[14].x / 150, 0.99970, 1e-5);
}

class WindowFactsTest : public ::testing::Test {
 protected:
  std::shared_ptr<platform::sim::SimSession> session = platform::sim::SimSession::create();
  std::uint32_t pid = session->create_program("C:\\Program Files\\Other\\other.exe");

  platform::Hwnd window(platform::Rect rect, std::uint32_t style = platform::kWsCaption) {
    platform::sim::ProgramWindowSpec spec;
    spec.pid = pid;
    spec.rect = rect;
    spec.style = style;
    return session->create_program_window(spec);
  }
};

TEST_F(WindowFactsTest, ReadsRectanglesMonitorsAndSnapDistance) {
  session->set_monitors(
      {screen({0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 144), screen({1920, 0, 3840, 1080}, {1920, 0, 3840, 1080})});
  // A sizable top-level window: the visible frame lies inside the window rectangle.
  const platform::Hwnd sizable = window({100, 100, 500, 400}, platform::kWsCaption | platform::kWsThickFrame);
  auto facts = read_window_facts(*session, *session, sizable);
  ASSERT_TRUE(facts.has_value());
  EXPECT_EQ(facts->window, (DockRect{100, 100, 400, 300}));
  EXPECT_LT(facts->frame.width, facts->window.width);
  EXPECT_EQ(facts->work_areas, (std::vector<DockRect>{{0, 0, 1920, 1040}, {1920, 0, 1920, 1080}}));
  EXPECT_EQ(facts->monitor, (DockRect{0, 0, 1920, 1080}));
  EXPECT_EQ(facts->work, (DockRect{0, 0, 1920, 1040}));
  EXPECT_DOUBLE_EQ(facts->snap_distance, 30);

  // Mostly on the second monitor.
  auto right = read_window_facts(*session, *session, window({1800, 100, 2400, 400}));
  ASSERT_TRUE(right.has_value());
  EXPECT_EQ(right->work, (DockRect{1920, 0, 1920, 1080}));
  EXPECT_DOUBLE_EQ(right->snap_distance, 20);
}

TEST_F(WindowFactsTest, TiesGoToTheNearerThenTheLaterMonitor) {
  // Two monitors the frame overlaps equally (not at all): the nearer one wins.
  session->set_monitors(
      {screen({0, 0, 1000, 1000}, {0, 0, 1000, 1000}), screen({0, 2000, 1000, 3000}, {0, 2000, 1000, 3000})});
  auto nearer = read_window_facts(*session, *session, window({100, 1600, 300, 1700}));
  ASSERT_TRUE(nearer.has_value());
  EXPECT_EQ(nearer->monitor, (DockRect{0, 2000, 1000, 1000}));
  // Equal distance too: the one enumerated later.
  auto later = read_window_facts(*session, *session, window({100, 1450, 300, 1550}));
  ASSERT_TRUE(later.has_value());
  EXPECT_EQ(later->monitor, (DockRect{0, 2000, 1000, 1000}));
}

TEST_F(WindowFactsTest, NothingWithoutWindowOrMonitor) {
  session->set_monitors({screen({0, 0, 1000, 1000}, {0, 0, 1000, 960}, 96, false)});
  const platform::Hwnd w = window({10, 10, 200, 200});
  EXPECT_FALSE(read_window_facts(*session, *session, w));
  session->set_monitors(
      {screen({0, 0, 1000, 1000}, {0, 0, 1000, 960}, 96, false), screen({1000, 0, 2000, 1000}, {1000, 0, 2000, 1000})});
  auto skipped = read_window_facts(*session, *session, w);
  ASSERT_TRUE(skipped.has_value());
  EXPECT_EQ(skipped->work_areas.size(), 1u);
  EXPECT_FALSE(read_window_facts(*session, *session, 0));
  EXPECT_FALSE(read_window_facts(*session, *session, window({10, 10, 10, 200})));
}

}  // namespace
}  // namespace vantrell
