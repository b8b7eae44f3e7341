#include "ui/framework/desktop_window_host.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include "platform/sim/sim_session.h"
#include "ui/framework/frame_probe.h"
#include "ui/framework/test_app.h"
#include "ui/framework/ui.h"

namespace vantrell::ui {
namespace {

namespace p = vantrell::platform;

struct Panel {
  AnyElement render(Window&, Context<Panel>&) {
    return div()
        .size_full()
        .padding(10)
        .child(div().id("button").size(40).bg(rgb(0xDDDDDD)).hover([](Style& s) { s.background = rgb(0x999999); }));
  }
};

class DesktopWindowHostTest : public ::testing::Test {
 protected:
  DesktopWindowHostTest()
      : session(p::sim::SimSession::create({})),
        host(std::make_shared<DesktopWindowHost>(session, session, session)),
        cx(host) {
    // One 1920x1080 monitor at 144 DPI: scale 1.5.
    session->set_monitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 144, true}});
  }

  Window& open(WindowOptions options) {
    return cx.open_window<Panel>(options, [](Window&, App& app) { return app.new_entity<Panel>([] { return Panel{}; }); });
  }

  std::shared_ptr<p::sim::SimSession> session;
  std::shared_ptr<DesktopWindowHost> host;
  TestAppContext cx;
};

TEST_F(DesktopWindowHostTest, WindowLivesOnTheSimulatedDesktop) {
  WindowOptions options;
  options.bounds = bounds_from(100, 100, 400, 300);
  options.titlebar = false;
  options.is_resizable = false;  // no resize frame: window and client area coincide
  options.title = "历史";
  Window& window = open(options);
  const p::Hwnd hwnd = window.native_handle();
  ASSERT_NE(hwnd, 0u);
  EXPECT_EQ(session->class_name(hwnd), std::string(DesktopWindowHost::kWindowClass));
  EXPECT_EQ(session->window_text(hwnd), std::string("历史"));
  EXPECT_EQ(session->window_rect(hwnd), (p::Rect{150, 150, 750, 600}));
  EXPECT_TRUE(session->get_window_long(hwnd, p::kGwlStyle) & p::kWsPopup);
  EXPECT_TRUE(session->is_window_visible(hwnd));
  EXPECT_EQ(session->foreground_window(), hwnd);
  EXPECT_TRUE(window.is_active());

  EXPECT_FLOAT_EQ(window.scale_factor(), 1.5f);
  EXPECT_EQ(window.viewport_size(), (Size{400, 300}));
  EXPECT_EQ(window.render_image().width(), 600);
  EXPECT_EQ(element_bounds(window.last_frame(), "button"), bounds_from(10, 10, 40, 40));

  window.set_title("History");
  EXPECT_EQ(session->window_text(hwnd), std::string("History"));

  // The desktop moves and sizes the window: the framework follows.
  uint64_t frames = window.frame_count();
  session->set_window_pos(hwnd, 0, 300, 300, 900, 750, p::kSwpNoZOrder);
  cx.run_until_parked();
  EXPECT_EQ(window.bounds(), bounds_from(200, 200, 600, 500));
  EXPECT_GT(window.frame_count(), frames);
}

TEST_F(DesktopWindowHostTest, CaptionedWindowKeepsTheRequestedClientArea) {
  WindowOptions options;
  options.default_size = {420, 300};
  Window& window = open(options);
  const p::Hwnd hwnd = window.native_handle();
  EXPECT_TRUE(session->get_window_long(hwnd, p::kGwlStyle) & p::kWsCaption);
  auto client = session->client_rect(hwnd);
  ASSERT_TRUE(client);
  EXPECT_EQ(client->width(), 630);
  EXPECT_EQ(client->height(), 450);
  // Centred on the primary work area (1920x1040 physical, 1280x693.3 logical);
  // the desktop keeps whole physical pixels.
  EXPECT_FLOAT_EQ(window.bounds().origin.x, 430);
  EXPECT_NEAR(window.bounds().origin.y, 196.67, 0.01);
  EXPECT_EQ(window.viewport_size(), (Size{420, 300}));
}

TEST_F(DesktopWindowHostTest, CloseRequestsAndPointerMovesComeFromTheDesktop) {
  WindowOptions options;
  options.bounds = bounds_from(0, 0, 200, 200);
  options.titlebar = false;
  Window& window = open(options);
  const p::Hwnd hwnd = window.native_handle();

  // The pointer over the button (logical 20,20 = physical 30,30) hovers it.
  session->user_mouse(p::kWmMouseMove, {30, 30});
  host->pump();
  cx.run_until_parked();
  EXPECT_EQ(window.mouse_position(), (Point{20, 20}));
  bool hovered = false;
  for (const DisplayCmd& cmd : window.last_frame().display_list.commands()) {
    if (auto* q = std::get_if<QuadCmd>(&cmd)) hovered |= q->background == rgb(0x999999);
  }
  EXPECT_TRUE(hovered);

  window.on_should_close([](Window&, App&) { return false; });
  session->send_message(hwnd, 0x0010, 0, 0);
  EXPECT_TRUE(session->is_window(hwnd));
  window.on_should_close(nullptr);
  session->send_message(hwnd, 0x0010, 0, 0);
  cx.run_until_parked();
  EXPECT_FALSE(session->is_window(hwnd));
  EXPECT_TRUE(cx.app().windows().empty());
}

TEST_F(DesktopWindowHostTest, KeysClicksAndWheelComeThroughTheDesktop) {
  struct Pad {
    std::vector<std::string>* log;
    FocusHandle focus;
    AnyElement render(Window&, Context<Pad>&) {
      auto* out = log;
      return div()
          .size_full()
          .track_focus(focus)
          .on_key_down([out](const KeyDownEvent& e, Window&, App&) { out->push_back("key " + e.keystroke.text()); })
          .on_click([out](const ClickEvent& e, Window&, App&) {
            out->push_back("click " + std::to_string(e.click_count));
          })
          .on_scroll_wheel([out](const ScrollWheelEvent& e, Window&, App&) {
            out->push_back("wheel " + std::to_string(static_cast<int>(e.delta.value.y)));
          });
    }
  };
  std::vector<std::string> log;
  WindowOptions options;
  options.bounds = bounds_from(0, 0, 200, 200);
  options.titlebar = false;
  Window& window = cx.open_window<Pad>(options, [&](Window&, App& app) {
    return app.new_entity<Pad>([&] { return Pad{&log, app.focus_handle()}; });
  });
  auto pump = [&] {
    host->pump();
    cx.run_until_parked();
  };
  // Physical (30, 30) is logical (20, 20) at 150 %.
  session->user_mouse(p::kWmMouseMove, {30, 30});
  session->user_mouse(p::kWmLButtonDown, {30, 30});
  session->user_mouse(p::kWmLButtonUp, {30, 30});
  pump();
  EXPECT_EQ(window.mouse_position(), (Point{20, 20}));
  session->user_key(p::kVkControl, true);
  session->user_key('F', true);
  session->user_key('F', false);
  session->user_key(p::kVkControl, false);
  session->user_mouse(p::kWmMouseWheel, {30, 30}, static_cast<std::uint32_t>(static_cast<std::uint16_t>(-120)) << 16);
  pump();
  EXPECT_EQ(log, (std::vector<std::string>{"click 1", "key ctrl-f", "wheel -1"}));
}

}  // namespace
}  // namespace vantrell::ui

namespace vantrell::ui {
namespace {

TEST(DesktopWindowHostPresent, FramesReachAQtWindow) {
  auto session = p::sim::SimSession::create({});
  session->set_monitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, true}});
  auto host = std::make_shared<DesktopWindowHost>(session, session, session, /*present_on_screen=*/true);
  TestAppContext cx(host);
  WindowOptions options;
  options.bounds = bounds_from(10, 10, 120, 80);
  options.titlebar = false;
  Window& window =
      cx.open_window<Panel>(options, [](Window&, App& app) { return app.new_entity<Panel>([] { return Panel{}; }); });
  EXPECT_EQ(window.frame_count(), 1u);
  EXPECT_FALSE(QGuiApplication::allWindows().isEmpty());
  const p::Hwnd hwnd = window.native_handle();
  window.close();  // the Window is gone after this update
  cx.run_until_parked();
  EXPECT_FALSE(session->is_window(hwnd));
}

}  // namespace
}  // namespace vantrell::ui
