#include <gtest/gtest.h>

#include <set>

#include "platform/sim/sim_session.h"

namespace vantrell::platform::sim {
namespace {

std::int64_t pack(Point p) {
  return (static_cast<std::int64_t>(static_cast<std::uint16_t>(p.y)) << 16) | static_cast<std::uint16_t>(p.x);
}

// A window of this program that logs what it receives, optionally answering
// some messages itself.
struct Logged {
  struct Entry {
    std::uint32_t message;
    std::uint64_t wparam;
    friend bool operator==(const Entry&, const Entry&) = default;
  };

  std::shared_ptr<SimSession> s = SimSession::create();
  std::vector<Entry> log;
  std::function<void(std::uint32_t, std::uint64_t, std::int64_t)> on_message;
  Hwnd h = 0;

  explicit Logged(Rect r) {
    s->register_class(WindowClass{"Logged", 0, [this](Hwnd w, std::uint32_t m, std::uint64_t wp, std::int64_t lp) {
                                    log.push_back({m, wp});
                                    if (on_message) on_message(m, wp, lp);
                                    return s->def_window_proc(w, m, wp, lp);
                                  }});
    CreateWindowSpec spec;
    spec.class_name = "Logged";
    spec.style = kWsCaption | kWsThickFrame | kWsSysMenu | kWsVisible;
    spec.x = r.left;
    spec.y = r.top;
    spec.width = r.width();
    spec.height = r.height();
    h = s->create_window(spec);
  }

  void pump() {
    Msg msg;
    while (s->peek_message(msg, 0, 0, 0, kPmRemove)) s->dispatch_message(msg);
  }

  std::vector<Entry> only(std::set<std::uint32_t> messages) const {
    std::vector<Entry> out;
    for (const Entry& e : log) {
      if (messages.contains(e.message)) out.push_back(e);
    }
    return out;
  }
};

TEST(SimMoveSize, DefaultHitTestNamesCaptionBordersAndClient) {
  Logged w({100, 100, 500, 400});  // 8-pixel frame, 23-pixel caption
  const std::pair<Point, std::int64_t> cases[] = {
      {{100, 100}, kHtTopLeft},    {{300, 104}, kHtTop},         {{499, 107}, kHtTopRight},
      {{103, 250}, kHtLeft},       {{496, 250}, kHtRight},       {{100, 399}, kHtBottomLeft},
      {{300, 395}, kHtBottom},     {{499, 392}, kHtBottomRight}, {{300, 120}, kHtCaption},
      {{300, 131}, kHtClient},     {{500, 250}, kHtNowhere},
  };
  for (const auto& [p, expected] : cases) {
    EXPECT_EQ(w.s->send_message(w.h, kWmNcHitTest, 0, pack(p)), expected) << p.x << "," << p.y;
  }
}

TEST(SimMoveSize, CaptionPressRunsTheMoveLoopThroughTheSystemCommand) {
  Logged w({100, 100, 500, 400});
  std::vector<std::uint32_t> flags_while_moving;
  w.on_message = [&](std::uint32_t m, std::uint64_t, std::int64_t) {
    if (m == kWmMoving) flags_while_moving.push_back(w.s->gui_thread_info(w.s->current_thread_id())->flags);
  };
  w.s->queue_move_size_script({{{160, 130}, {260, 190}}, false});
  w.s->user_mouse(kWmLButtonDown, {150, 120});
  w.pump();

  EXPECT_EQ(w.s->window_rect(w.h), (Rect{210, 170, 610, 470}));
  EXPECT_EQ(w.only({kWmNcLButtonDown, kWmSysCommand, kWmEnterSizeMove, kWmMoving, kWmExitSizeMove}),
            (std::vector<Logged::Entry>{{kWmNcLButtonDown, kHtCaption},
                                        {kWmSysCommand, kScMove | kHtCaption},
                                        {kWmEnterSizeMove, 0},
                                        {kWmMoving, 0},
                                        {kWmMoving, 0},
                                        {kWmExitSizeMove, 0}}));
  EXPECT_EQ(flags_while_moving, (std::vector<std::uint32_t>{kGuiInMoveSize, kGuiInMoveSize}));
  const GuiThreadInfo after = *w.s->gui_thread_info(w.s->current_thread_id());
  EXPECT_EQ(after.flags & kGuiInMoveSize, 0u);
  EXPECT_EQ(after.move_size, 0u);
  EXPECT_EQ(w.s->async_key_state(kVkLButton), 0);  // the loop took the release

  // Escape puts the window back; a maximised window does not move.
  w.s->queue_move_size_script({{{400, 400}}, true});
  w.s->send_message(w.h, kWmSysCommand, kScMove, 0);
  EXPECT_EQ(w.s->window_rect(w.h), (Rect{210, 170, 610, 470}));
  w.s->show_window(w.h, kSwMaximize);
  w.log.clear();
  w.s->send_message(w.h, kWmSysCommand, kScMove, 0);
  EXPECT_TRUE(w.only({kWmEnterSizeMove}).empty());
}

TEST(SimMoveSize, ACaptionDoubleClickMaximisesAndRestoresThroughTheSystemCommand) {
  Logged w({100, 100, 500, 400});
  w.s->send_message(w.h, kWmNcLButtonDblClk, kHtClient, 0);
  EXPECT_FALSE(w.s->is_zoomed(w.h));
  w.s->set_window_long(w.h, kGwlStyle, kWsCaption | kWsThickFrame | kWsSysMenu | kWsMaximizeBox | kWsVisible);
  w.log.clear();
  w.s->send_message(w.h, kWmNcLButtonDblClk, kHtCaption, 0);
  EXPECT_TRUE(w.s->is_zoomed(w.h));
  w.s->send_message(w.h, kWmNcLButtonDblClk, kHtCaption, 0);
  EXPECT_FALSE(w.s->is_zoomed(w.h));
  EXPECT_EQ(w.only({kWmSysCommand}),
            (std::vector<Logged::Entry>{{kWmSysCommand, kScMaximize}, {kWmSysCommand, kScRestore}}));
}

TEST(SimMoveSize, BorderPressSizesWithinTheMinMaxInfoAndTheSizingAnswer) {
  Logged w({100, 100, 500, 400});
  w.on_message = [&](std::uint32_t m, std::uint64_t wp, std::int64_t lp) {
    if (m == kWmGetMinMaxInfo) {
      auto* info = reinterpret_cast<MinMaxInfo*>(static_cast<std::intptr_t>(lp));
      EXPECT_EQ(info->min_track_size, (Point{136, 39}));
      info->min_track_size.y = 200;
    }
    if (m == kWmSizing) {
      EXPECT_EQ(wp, kWmszBottomRight);
      reinterpret_cast<Rect*>(static_cast<std::intptr_t>(lp))->right += 1;  // the window may adjust the proposal
    }
  };
  w.s->queue_move_size_script({{{395, 245}}, false});
  w.s->user_mouse(kWmLButtonDown, {495, 395});
  w.pump();
  EXPECT_EQ(w.s->window_rect(w.h), (Rect{100, 100, 401, 300}));  // 100 narrower, held at 200 high
  EXPECT_EQ(w.only({kWmSysCommand}), (std::vector<Logged::Entry>{{kWmSysCommand, kScSize | kWmszBottomRight}}));

  // Without a sizing frame nothing sizes.
  w.s->set_window_long(w.h, kGwlStyle, kWsCaption | kWsVisible);
  w.log.clear();
  w.s->send_message(w.h, kWmNcLButtonDown, kHtRight, 0);
  EXPECT_TRUE(w.only({kWmEnterSizeMove}).empty());
  EXPECT_EQ(w.s->window_rect(w.h), (Rect{100, 100, 401, 300}));
}

TEST(SimMoveSize, ADpiChangeIsAnnouncedWithASuggestedRectangle) {
  Logged w({100, 100, 500, 400});
  std::vector<Rect> suggested;
  w.on_message = [&](std::uint32_t m, std::uint64_t, std::int64_t lp) {
    if (m == kWmDpiChanged) suggested.push_back(*reinterpret_cast<const Rect*>(static_cast<std::intptr_t>(lp)));
  };
  w.s->set_monitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, true},
                     {{1920, 0, 3840, 1080}, {1920, 0, 3840, 1040}, 144, true}});
  EXPECT_TRUE(w.only({kWmDpiChanged}).empty());  // its own monitor kept its DPI

  w.s->set_window_pos(w.h, 0, 2000, 100, 0, 0, kSwpNoSize | kSwpNoZOrder);
  w.s->set_monitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, true},
                     {{1920, 0, 3840, 1080}, {1920, 0, 3840, 1040}, 192, true}});
  EXPECT_EQ(w.only({kWmDpiChanged}), (std::vector<Logged::Entry>{{kWmDpiChanged, (144u << 16) | 144u},
                                                                  {kWmDpiChanged, (192u << 16) | 192u}}));
  EXPECT_EQ(suggested, (std::vector<Rect>{{2000, 100, 2600, 550}, {2000, 100, 2533, 500}}));
  EXPECT_EQ(w.s->dpi_for_window(w.h), 192u);
}

}  // namespace
}  // namespace vantrell::platform::sim
