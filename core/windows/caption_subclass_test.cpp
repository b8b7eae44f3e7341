#include "core/windows/caption_subclass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "platform/messages.h"
#include "platform/sim/sim_session.h"
#include "platform/window_system.h"

namespace vantrell {
namespace {

namespace p = platform;

std::int64_t pack(p::Point point) {
  return (static_cast<std::int64_t>(static_cast<std::uint16_t>(point.y)) << 16) |
         static_cast<std::uint16_t>(point.x);
}

// A window of this program that logs what its own procedure sees.
class CaptionWindow {
 public:
  explicit CaptionWindow(std::uint32_t dpi = 96, std::uint32_t style = p::kWsPopup | p::kWsThickFrame | p::kWsVisible) {
    p::sim::MonitorState monitor;
    monitor.monitor = {0, 0, 1920, 1080};
    monitor.work = {0, 0, 1920, 1040};
    monitor.dpi = dpi;
    session_->set_monitors({monitor});
    session_->register_class(p::WindowClass{"Caption", 0,
                                            [this](p::Hwnd w, std::uint32_t m, std::uint64_t wp, std::int64_t lp) {
                                              log.push_back(m);
                                              return session_->def_window_proc(w, m, wp, lp);
                                            }});
    p::CreateWindowSpec spec;
    spec.class_name = "Caption";
    spec.style = style;
    spec.x = 100;
    spec.y = 100;
    spec.width = 400;
    spec.height = 300;
    window = session_->create_window(spec);
    // A client area of exactly 400 x 300, whatever the frame.
    const p::Rect client = *session_->client_rect(window);
    session_->set_window_pos(window, 0, 100, 100, 800 - client.width(), 600 - client.height(),
                             p::kSwpNoZOrder | p::kSwpNoActivate);
    desktop = CaptionDesktop{session_, session_, session_, session_, false};
  }

  // The registry is process-wide and simulated sessions reuse handles: each
  // window leaves it on destruction, as a real one does.
  ~CaptionWindow() {
    if (session_->is_window(window)) session_->destroy_window(window);
  }
  CaptionWindow(const CaptionWindow&) = delete;
  CaptionWindow& operator=(const CaptionWindow&) = delete;

  std::int64_t hit(std::int32_t x, std::int32_t y) {
    const p::Point screen = *session_->client_to_screen(window, {x, y});
    return session_->send_message(window, p::kWmNcHitTest, 0, pack(screen));
  }
  void pump() {
    p::Msg msg;
    while (session_->peek_message(msg, 0, 0, 0, p::kPmRemove)) session_->dispatch_message(msg);
  }
  p::sim::SimSession& session() { return *session_; }

  std::vector<std::uint32_t> log;
  p::Hwnd window = 0;
  CaptionDesktop desktop;

 private:
  std::shared_ptr<p::sim::SimSession> session_ = p::sim::SimSession::create();
};

TEST(CaptionSubclass, ResizeBordersAt96And144Dpi) {
  struct Case {
    std::uint32_t dpi;
    p::Point point;
    std::int64_t code;
  };
  const Case cases[] = {
      {96, {0, 0}, p::kHtTopLeft},      {96, {200, 7}, p::kHtTop},        {96, {200, 8}, p::kHtClient},
      {96, {392, 150}, p::kHtRight},    {96, {399, 299}, p::kHtBottomRight}, {144, {200, 11}, p::kHtTop},
      {144, {200, 12}, p::kHtClient},   {144, {388, 150}, p::kHtRight},   {144, {387, 150}, p::kHtClient},
  };
  for (const Case& c : cases) {
    CaptionWindow w(c.dpi);
    ASSERT_TRUE(install_caption_subclass(w.desktop, w.window));
    EXPECT_EQ(w.hit(c.point.x, c.point.y), c.code) << c.dpi << " " << c.point.x << "," << c.point.y;
  }
  CaptionWindow fixed(96, p::kWsPopup | p::kWsVisible);
  ASSERT_TRUE(install_caption_subclass(fixed.desktop, fixed.window));
  EXPECT_EQ(fixed.hit(0, 0), p::kHtClient);
}

TEST(CaptionSubclass, ACaptionDragRunsTheMoveLoopAndTellsTheListener) {
  CaptionWindow w;
  ASSERT_TRUE(install_caption_subclass(w.desktop, w.window));
  std::vector<bool> heard;
  ASSERT_TRUE(set_caption_state_listener(w.window, [&](bool moving) { heard.push_back(moving); }));
  w.session().set_key_down(p::kVkLButton, true);
  const p::Point press = *w.session().client_to_screen(w.window, {50, 10});
  w.session().set_cursor(press);
  const std::int32_t left = w.session().window_rect(w.window)->left;
  w.session().queue_move_size_script(p::sim::MoveSizeScript{{{press.x + 100, press.y + 40}}, false});
  auto started = begin_caption_drag(w.desktop, w.window, 50, 10, 1.0);
  ASSERT_TRUE(started && *started);
  w.pump();
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  EXPECT_EQ(w.session().window_rect(w.window)->left, left + 100);
  EXPECT_FALSE(lookup_subclassed_window(w.window));
}

TEST(CaptionSubclass, DoubleClicksAndRightClicksOnTheCaptionDoNothing) {
  CaptionWindow w(96, p::kWsCaption | p::kWsThickFrame | p::kWsMaximizeBox | p::kWsSysMenu | p::kWsVisible);
  ASSERT_TRUE(install_caption_subclass(w.desktop, w.window));
  const auto caption = static_cast<std::uint64_t>(p::kHtCaption);
  EXPECT_EQ(w.session().send_message(w.window, p::kWmNcLButtonDblClk, caption, 0), 0);
  EXPECT_EQ(w.session().send_message(w.window, p::kWmNcRButtonDown, caption, 0), 0);
  EXPECT_EQ(w.session().send_message(w.window, p::kWmNcRButtonUp, caption, 0), 0);
  EXPECT_FALSE(w.session().is_zoomed(w.window));
  // The window's own procedure never saw them.
  for (std::uint32_t m : w.log) {
    EXPECT_NE(m, p::kWmNcLButtonDblClk);
    EXPECT_NE(m, p::kWmNcRButtonUp);
  }
}

TEST(CaptionSubclass, DestroyingTheWindowMidDragTellsTheListenerFirst) {
  CaptionWindow w;
  ASSERT_TRUE(install_caption_subclass(w.desktop, w.window));
  std::vector<std::string> order;
  ASSERT_TRUE(set_caption_state_listener(w.window, [&](bool moving) {
    order.push_back(moving ? "moving" : "still");
  }));
  set_caption_moving_state(w.window, true);
  w.log.clear();
  const std::size_t before = order.size();
  ASSERT_TRUE(w.session().destroy_window(w.window));
  ASSERT_EQ(order.size(), before + 1);
  EXPECT_EQ(order.back(), "still");
  EXPECT_EQ(w.log.back(), p::kWmNcDestroy);
  // Forgotten: neutral answers.
  EXPECT_FALSE(set_caption_state_listener(w.window, [](bool) {}));
  EXPECT_EQ(subclassed_window_active(w.window), std::nullopt);
}

TEST(CaptionSubclass, InstallingTwiceKeepsTheFirstRegistration) {
  CaptionWindow w;
  ASSERT_TRUE(install_caption_subclass(w.desktop, w.window));
  ASSERT_TRUE(install_caption_subclass(w.desktop, w.window));
  w.session().send_message(w.window, p::kWmEnterSizeMove, 0, 0);
  EXPECT_TRUE(lookup_subclassed_window(w.window));
  w.session().send_message(w.window, p::kWmExitSizeMove, 0, 0);
  EXPECT_FALSE(lookup_subclassed_window(w.window));
  // Messages are passed on once.
  EXPECT_EQ(std::count(w.log.begin(), w.log.end(), p::kWmEnterSizeMove), 1);
}

TEST(CaptionSubclass, DragGeometryTable) {
  CaptionWindow w;
  ASSERT_TRUE(install_caption_subclass(w.desktop, w.window));
  const std::string geometry = "Caption drag client geometry is invalid";
  const std::string outside = "Caption drag point is outside the window client area";
  struct Case {
    double x;
    double y;
    double scale;
    std::string error;
  };
  const Case cases[] = {
      {10, 10, 0, geometry},     {10, 10, -1, geometry},     {10, 10, 17, geometry},
      {std::nan(""), 10, 1, geometry}, {400, 10, 1, outside},  {200, 10, 2, outside},
      {-1, 10, 1, outside},
  };
  w.session().set_key_down(p::kVkLButton, true);
  for (const Case& c : cases) {
    auto started = begin_caption_drag(w.desktop, w.window, c.x, c.y, c.scale);
    ASSERT_FALSE(started) << c.x << " " << c.scale;
    EXPECT_EQ(started.error(), c.error) << c.x << " " << c.scale;
  }
  // Between width - 0.5 and width: the last column.
  auto last = begin_caption_drag(w.desktop, w.window, 399.7, 10, 1.0);
  ASSERT_TRUE(last && *last);
  EXPECT_FALSE(begin_caption_drag(w.desktop, 0, 1, 1, 1));
  // Already moving, or the button up: not started, nothing posted.
  w.pump();
  w.session().send_message(w.window, p::kWmEnterSizeMove, 0, 0);
  EXPECT_EQ(begin_caption_drag(w.desktop, w.window, 10, 10, 1.0), false);
  w.session().send_message(w.window, p::kWmExitSizeMove, 0, 0);
  w.session().set_key_down(p::kVkLButton, false);
  EXPECT_EQ(begin_caption_drag(w.desktop, w.window, 10, 10, 1.0), false);
  p::Msg msg;
  EXPECT_FALSE(w.session().peek_message(msg, 0, 0, 0, p::kPmRemove));
}

TEST(CaptionSubclass, HookThreadLookupsNeverWait) {
  CaptionWindow w;
  ASSERT_TRUE(install_caption_subclass(w.desktop, w.window));
  std::unique_lock held(caption_registry_mutex_for_tests());
  bool moving = false;
  std::optional<bool> active = true;
  std::thread hook([&] {
    InputHookScope scope;
    moving = lookup_subclassed_window(w.window);
    active = subclassed_window_active(w.window);
  });
  hook.join();
  held.unlock();
  EXPECT_TRUE(moving);
  EXPECT_EQ(active, std::nullopt);
  // A snapshot answers alone.
  WindowFlagSnapshotScope snapshot({{w.window, false, true}});
  EXPECT_TRUE(lookup_subclassed_window(w.window));
  EXPECT_EQ(subclassed_window_active(w.window), false);
  EXPECT_FALSE(lookup_subclassed_window(w.window + 1));
}

}  // namespace
}  // namespace vantrell
