#include "core/windows/host/host_routes.h"

#include <gtest/gtest.h>

#include "core/json/json_writer.h"
#include "core/windows/host/windows_host_fixture.h"

namespace vantrell {
namespace {

using testing::WindowsHost;

TEST(HostRoutes, EachRouteOpensInTheWindowThatServesIt) {
  struct Case {
    const char* route;
    const char* main;       // the main window's pending route, or null
    const char* clipboard;  // the history window's pending route, or null
  };
  const std::vector<Case> cases = {
      {"  /Settings/Global?x=1  ", "/Settings/Global?x=1", nullptr},
      {"", nullptr, "/clipboard"},
      {"   ", nullptr, "/clipboard"},
      {"/clipboard#top", nullptr, "/clipboard#top"},
      {"/panel?favorId=3", nullptr, "/panel?favorId=3"},
      {"/main", "/main", nullptr},
      {"/main/", "/main/", nullptr},
      {"/mainpage", nullptr, "/mainpage"},
      {"/docsx", nullptr, "/docsx"},
      {"/docs?q=1", "/docs?q=1", nullptr},
      {"/settingsx/a", nullptr, "/settingsx/a"},
  };
  for (const Case& c : cases) {
    WindowsHost fixture;
    navigate_main_window(fixture.host(), c.route);
    const auto main = take_pending_route(fixture.host(), "main");
    const auto clipboard = take_pending_route(fixture.host(), "clipboard");
    EXPECT_EQ(main.has_value(), c.main != nullptr) << c.route;
    if (main && c.main) {
      EXPECT_EQ(*main, c.main) << c.route;
    }
    EXPECT_EQ(clipboard.has_value(), c.clipboard != nullptr) << c.route;
    if (clipboard && c.clipboard) {
      EXPECT_EQ(*clipboard, c.clipboard) << c.route;
    }
    // The window that serves the route is shown.
    const bool main_shown = fixture.with([](WindowRegistry& r) { return r.surfaces.flags.main_shown; });
    const bool clipboard_shown = fixture.with([](WindowRegistry& r) { return r.surfaces.flags.clipboard_shown; });
    EXPECT_EQ(main_shown, c.main != nullptr) << c.route;
    EXPECT_EQ(clipboard_shown, c.clipboard != nullptr) << c.route;
  }
}

TEST(HostRoutes, OnlyTheNewestMainRouteIsTakenOnce) {
  WindowsHost fixture;
  set_main_route(fixture.host(), "/main/home");
  set_main_route(fixture.host(), "/main/docs");
  EXPECT_EQ(take_pending_route(fixture.host(), "main"), "/main/docs");
  EXPECT_FALSE(take_pending_route(fixture.host(), "main"));
  fixture.with([](WindowRegistry& r) {
    ASSERT_EQ(r.surfaces.queue.size(), 2u);
    EXPECT_EQ(r.surfaces.queue.back().command.code, SurfaceCommandCode::ShowMain);
    EXPECT_EQ(r.surfaces.queue.back().stamp, r.surfaces.main_post_generation);
  });
}

TEST(HostRoutes, SettingsPagesAreAnnounced) {
  struct Case {
    const char* page;
    const char* route;
  };
  for (const Case& c : {Case{"Menu.File", "/main/settings/menu_file"}, Case{"nowhere", "/main/settings"}}) {
    WindowsHost fixture;
    navigate_host_route(fixture.host(), c.page);
    EXPECT_EQ(take_pending_route(fixture.host(), "main"), c.route);
    HostEventSink sink = fixture.with([](WindowRegistry& r) { return r.state.sink; });
    const DrainedHostEvents drained = drain_host_events(sink);
    ASSERT_EQ(drained.events.size(), 1u);
    EXPECT_EQ(drained.events[0].name, "navigate");
    EXPECT_EQ(json::json_to_vec(drained.events[0].payload),
              std::string(R"({"route":")") + c.route + R"(","page":")" + c.page + R"("})");
  }
}

TEST(HostRoutes, ClipboardRouteTest) {
  for (const char* yes : {"", "  ", "/clipboard", "/CLIPBOARD?x=1", " /clipboard#a "}) {
    EXPECT_TRUE(is_clipboard_route(yes)) << yes;
  }
  for (const char* no : {"/clipboards", "/favorites", "/main"}) EXPECT_FALSE(is_clipboard_route(no)) << no;
}

}  // namespace
}  // namespace vantrell
