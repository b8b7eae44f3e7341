#include <gtest/gtest.h>

#include <thread>

#include "platform/last_error.h"
#include "platform/sim/sim_pump_thread.h"
#include "platform/sim/sim_session.h"

namespace vantrell::platform::sim {
namespace {

struct Desk {
  std::shared_ptr<SimSession> s = SimSession::create();
  std::uint32_t pid = s->create_program("C:\\Apps\\editor.exe");

  Hwnd window(Rect r, const char* title = "", std::uint32_t ex_style = 0, Hwnd owner = 0, Hwnd parent = 0) {
    ProgramWindowSpec spec;
    spec.pid = pid;
    spec.title = title;
    spec.rect = r;
    spec.ex_style = ex_style;
    spec.owner = owner;
    spec.parent = parent;
    if (parent != 0) spec.style = 0;
    return s->create_program_window(spec);
  }
};

TEST(SimWindows, HitTestingFollowsZOrderAndExclusiveEdges) {
  Desk d;
  const Hwnd a = d.window({0, 0, 100, 100}, "A");
  const Hwnd b = d.window({50, 50, 150, 150}, "B");
  SimSession& s = *d.s;
  EXPECT_EQ(s.window_from_point({60, 60}), b);  // created last, on top
  EXPECT_EQ(s.window_from_point({10, 10}), a);
  EXPECT_EQ(s.window_from_point({149, 149}), b);
  EXPECT_EQ(s.window_from_point({150, 150}), s.desktop_window());
  EXPECT_EQ(s.window_from_point({99, 20}), a);
  EXPECT_EQ(s.window_from_point({100, 20}), s.desktop_window());

  EXPECT_TRUE(s.set_window_pos(a, kHwndTop, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize));
  EXPECT_EQ(s.window_from_point({60, 60}), a);
  EXPECT_EQ(s.enum_windows(), (std::vector<Hwnd>{a, b}));

  s.show_window(a, kSwHide);
  EXPECT_EQ(s.window_from_point({60, 60}), b);
  s.show_window(a, kSwShowNa);
  s.user_minimize(a);
  EXPECT_EQ(s.window_from_point({60, 60}), b);
  EXPECT_TRUE(s.is_iconic(a));

  const Hwnd ghost = d.window({0, 0, 200, 200}, "ghost", kWsExLayered | kWsExTransparent | kWsExTopmost);
  EXPECT_EQ(s.window_from_point({60, 60}), b);  // click-through
  EXPECT_EQ(s.enum_windows().front(), ghost);     // topmost band first

  const Hwnd child = d.window({10, 10, 30, 30}, "child", 0, 0, b);
  const Point origin = *s.client_to_screen(b, {0, 0});
  EXPECT_EQ(s.window_from_point({origin.x + 15, origin.y + 15}), child);
  EXPECT_EQ(s.ancestor(child, kGaRoot), b);
  EXPECT_TRUE(s.is_child(b, child));
  EXPECT_EQ(s.enum_child_windows(b), std::vector<Hwnd>{child});
}

TEST(SimWindows, MessageOnlyWindowsAreNeitherEnumeratedNorHit) {
  auto s = SimSession::create();
  CreateWindowSpec spec;
  spec.class_name = "STATIC";
  spec.title = "hidden helper";
  spec.parent = kHwndMessage;
  spec.width = 5000;
  spec.height = 5000;
  spec.style = kWsVisible;
  const Hwnd h = s->create_window(spec);
  ASSERT_NE(h, 0u);
  EXPECT_TRUE(s->enum_windows().empty());
  EXPECT_EQ(s->window_from_point({10, 10}), s->desktop_window());
  EXPECT_EQ(s->find_window(kHwndMessage, "static", "hidden helper"), h);
  EXPECT_EQ(s->find_window(0, "static", "hidden helper"), 0u);
}

TEST(SimWindows, OwnerAndParentChains) {
  Desk d;
  SimSession& s = *d.s;
  const Hwnd main = d.window({0, 0, 400, 400}, "main");
  Hwnd last = main;
  std::vector<Hwnd> chain{main};
  for (int i = 0; i < 17; ++i) {
    last = d.window({10, 10, 50, 50}, "owned", 0, last);
    chain.push_back(last);
  }
  EXPECT_EQ(s.get_window(chain[1], kGwOwner), main);
  EXPECT_EQ(s.ancestor(last, kGaRootOwner), main);
  EXPECT_EQ(s.ancestor(last, kGaRoot), last);
  EXPECT_EQ(s.ancestor(main, kGaParent), s.desktop_window());
  // Owned windows stay above their owner when it is raised.
  const Hwnd other = d.window({0, 0, 10, 10}, "other");
  s.set_window_pos(main, kHwndTop, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize);
  const auto z = s.enum_windows();
  EXPECT_NE(z.front(), main);
  EXPECT_EQ(z.back(), other);
  // A pop-up's parent is its owner.
  EXPECT_EQ(s.parent(chain[1]), 0u);  // overlapped, not a pop-up
  EXPECT_EQ(s.set_window_long(chain[1], kGwlpHwndParent, 0), 0);  // another process's window
  EXPECT_EQ(last_error(), kErrorAccessDenied);
}

// Records what a window of this program receives.
struct Recorder {
  static inline SimSession* session = nullptr;
  static inline std::vector<std::pair<Hwnd, std::uint32_t>> log;
  static inline std::uint32_t forced_ex_style = 0;

  static std::int64_t proc(Hwnd h, std::uint32_t msg, std::uint64_t w, std::int64_t l) {
    log.emplace_back(h, msg);
    if (msg == kWmStyleChanging && static_cast<std::int64_t>(w) == kGwlExStyle && forced_ex_style != 0) {
      reinterpret_cast<StyleChange*>(static_cast<std::intptr_t>(l))->new_style |= forced_ex_style;
    }
    return session->def_window_proc(h, msg, w, l);
  }

  static void reset(SimSession& s) {
    session = &s;
    log.clear();
    forced_ex_style = 0;
    s.register_class(WindowClass{"Recorder", 0, &Recorder::proc});
  }

  static Hwnd create(SimSession& s, Hwnd parent = 0, std::uint32_t style = kWsPopup) {
    CreateWindowSpec spec;
    spec.class_name = "recorder";
    spec.style = style;
    spec.parent = parent;
    spec.width = 100;
    spec.height = 80;
    return s.create_window(spec);
  }

  static std::vector<std::uint32_t> messages_of(Hwnd h) {
    std::vector<std::uint32_t> out;
    for (auto& [w, m] : log) {
      if (w == h) out.push_back(m);
    }
    return out;
  }
};

TEST(SimWindows, StyleWritesTellTheWindowFirst) {
  auto s = SimSession::create();
  Recorder::reset(*s);
  const Hwnd h = Recorder::create(*s);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(Recorder::messages_of(h), (std::vector<std::uint32_t>{kWmNcCreate, kWmCreate}));

  Recorder::forced_ex_style = kWsExToolWindow;
  set_last_error(0);
  EXPECT_EQ(s->set_window_long(h, kGwlExStyle, kWsExNoActivate), 0);
  EXPECT_EQ(last_error(), 0u);  // a previous value of 0 is no failure
  EXPECT_EQ(s->get_window_long(h, kGwlExStyle), kWsExNoActivate | kWsExToolWindow);
  const auto msgs = Recorder::messages_of(h);
  EXPECT_EQ(std::vector<std::uint32_t>(msgs.end() - 2, msgs.end()),
            (std::vector<std::uint32_t>{kWmStyleChanging, kWmStyleChanged}));

  s->fail_next(SimOp::SetWindowLong, kErrorAccessDenied);
  set_last_error(0);
  EXPECT_EQ(s->set_window_long(h, kGwlExStyle, 0), 0);
  EXPECT_EQ(last_error(), kErrorAccessDenied);
}

std::int64_t overlay_frame(Hwnd h, std::uint32_t msg, std::uint64_t w, std::int64_t l, std::uint64_t, std::uint64_t) {
  if (msg == kWmNcCalcSize && w != 0) return 0;  // the whole window is client area
  if (msg == kWmNcHitTest) return kHtClient;
  return Recorder::session->def_subclass_proc(h, msg, w, l);
}

std::int64_t counting(Hwnd h, std::uint32_t msg, std::uint64_t w, std::int64_t l, std::uint64_t id, std::uint64_t ref) {
  if (msg == kWmUser) Recorder::log.emplace_back(h, static_cast<std::uint32_t>(0x9000 + id * 16 + ref));
  if (msg == kWmUser && ref == 7) Recorder::session->remove_window_subclass(h, &counting, id);
  return Recorder::session->def_subclass_proc(h, msg, w, l);
}

TEST(SimWindows, SubclassesSeeMessagesLastInstalledFirst) {
  auto s = SimSession::create();
  Recorder::reset(*s);
  const Hwnd h = Recorder::create(*s, 0, kWsCaption | kWsThickFrame);
  ASSERT_TRUE(s->set_window_subclass(h, &counting, 1, 0));
  ASSERT_TRUE(s->set_window_subclass(h, &counting, 2, 7));  // removes itself on its first message
  Recorder::log.clear();
  s->send_message(h, kWmUser, 0, 0);
  EXPECT_EQ(Recorder::log, (std::vector<std::pair<Hwnd, std::uint32_t>>{{h, 0x9000 + 2 * 16 + 7}, {h, 0x9000 + 16}, {h, kWmUser}}));
  EXPECT_FALSE(s->get_window_subclass(h, &counting, 2));
  ASSERT_TRUE(s->set_window_subclass(h, &counting, 1, 3));  // updates the data
  EXPECT_EQ(s->get_window_subclass(h, &counting, 1), 3u);

  // A subclass that answers the frame calculation takes the frame away.
  const Rect before = *s->client_rect(h);
  EXPECT_EQ(before.width(), 100 - 16);
  ASSERT_TRUE(s->set_window_subclass(h, &overlay_frame, 0xBC02, 0));
  ASSERT_TRUE(s->set_window_pos(h, 0, 0, 0, 0, 0, kSwpFrameChanged | kSwpNoMove | kSwpNoSize | kSwpNoZOrder | kSwpNoActivate));
  EXPECT_EQ(*s->client_rect(h), (Rect{0, 0, 100, 80}));
}

TEST(SimWindows, DestructionReachesTheTreeInOrder) {
  auto s = SimSession::create();
  Recorder::reset(*s);
  const Hwnd parent = Recorder::create(*s);
  const Hwnd child = Recorder::create(*s, parent, kWsChild | kWsVisible);
  CreateWindowSpec owned_spec;
  owned_spec.class_name = "recorder";
  owned_spec.style = kWsPopup;
  owned_spec.parent = parent;  // not a child: owned
  const Hwnd owned = s->create_window(owned_spec);
  EXPECT_EQ(s->get_window(owned, kGwOwner), parent);
  EXPECT_EQ(s->parent(owned), parent);  // a pop-up's parent is its owner
  Recorder::log.clear();
  ASSERT_TRUE(s->destroy_window(parent));
  EXPECT_EQ(Recorder::log, (std::vector<std::pair<Hwnd, std::uint32_t>>{{owned, kWmDestroy},
                                                                        {owned, kWmNcDestroy},
                                                                        {parent, kWmDestroy},
                                                                        {child, kWmDestroy},
                                                                        {child, kWmNcDestroy},
                                                                        {parent, kWmNcDestroy}}));
  EXPECT_FALSE(s->is_window(parent));
  EXPECT_FALSE(s->is_window(child));
  EXPECT_FALSE(s->is_window(owned));
}

TEST(SimWindows, AThreadsWindowsDieWithIt) {
  auto s = SimSession::create();
  Hwnd h = 0;
  std::thread([&] {
    CreateWindowSpec spec;
    spec.class_name = "STATIC";
    spec.title = "Vantrell Clipboard Reader";
    spec.parent = kHwndMessage;
    h = s->create_window(spec);
    ASSERT_TRUE(s->open(h));  // and the clipboard it left open is closed
  }).join();
  EXPECT_NE(h, 0u);
  EXPECT_FALSE(s->is_window(h));
  EXPECT_TRUE(s->open(0));
  EXPECT_TRUE(s->close());
}

TEST(SimWindows, RectanglesAndTheFrame) {
  Desk d;
  const Hwnd h = d.window({100, 50, 500, 350});
  SimSession& s = *d.s;
  EXPECT_EQ(*s.window_rect(h), (Rect{100, 50, 500, 350}));
  const Rect client = *s.client_rect(h);
  EXPECT_EQ(client, (Rect{0, 0, 400 - 16, 300 - 16 - 23}));
  EXPECT_EQ(*s.client_to_screen(h, {0, 0}), (Point{108, 81}));
  EXPECT_EQ(*s.screen_to_client(h, {108, 81}), (Point{0, 0}));
  EXPECT_EQ(*s.dwm_extended_frame_bounds(h), (Rect{107, 50, 493, 343}));
  EXPECT_EQ(s.dwm_set_attribute(h, kDwmwaBorderColor, 0xFFFFFFFE), kSOk);
  s.fail_next(SimOp::DwmSetAttribute, static_cast<std::uint32_t>(kEFail));
  EXPECT_EQ(s.dwm_set_attribute(h, kDwmwaBorderColor, 0), kEFail);
  EXPECT_FALSE(s.window_rect(12345));
  EXPECT_TRUE(s.set_window_region(h, std::vector<Rect>{{0, 0, 10, 10}, {40, 40, 60, 60}}));
  EXPECT_EQ(s.window_from_point({105, 55}), h);
  EXPECT_EQ(s.window_from_point({145, 95}), h);
  EXPECT_EQ(s.window_from_point({150, 150}), s.desktop_window());
  EXPECT_TRUE(s.set_window_region(h, std::vector<Rect>{}));  // an empty region: nothing is hit
  EXPECT_EQ(s.window_from_point({105, 55}), s.desktop_window());
  EXPECT_TRUE(s.set_window_region(h, std::nullopt));  // no region: the whole window again
  EXPECT_EQ(s.window_from_point({150, 150}), h);
  s.fail_next(SimOp::SetWindowRegion, kErrorNotEnoughMemory);
  EXPECT_FALSE(s.set_window_region(h, std::vector<Rect>{}));
  EXPECT_EQ(s.window_region(h), std::nullopt);

  // Layered attributes need the layered style.
  EXPECT_FALSE(s.set_layered_window_attributes(h, 0, 128, kLwaAlpha));
  EXPECT_EQ(last_error(), kErrorInvalidParameter);
  const Hwnd layered = d.window({0, 0, 10, 10}, "layered", kWsExLayered);
  EXPECT_TRUE(s.set_layered_window_attributes(layered, 0, 128, kLwaAlpha));
  EXPECT_EQ(s.layered_attributes(layered), (LayeredAttributes{0, 128, kLwaAlpha}));
}

TEST(SimWindows, PropertiesIgnoreLetterCase) {
  Desk d;
  const Hwnd h = d.window({0, 0, 10, 10});
  EXPECT_TRUE(d.s->set_prop(h, "OleDropTargetInterface", 42));
  EXPECT_EQ(d.s->get_prop(h, "oledroptargetinterface"), 42u);
  EXPECT_EQ(d.s->remove_prop(h, "OLEDROPTARGETINTERFACE"), 42u);
  EXPECT_EQ(d.s->get_prop(h, "OleDropTargetInterface"), 0u);
}

}  // namespace
}  // namespace vantrell::platform::sim
