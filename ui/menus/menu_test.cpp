#include "ui/menus/menu.h"

#include <gtest/gtest.h>

#include "ui/menus/menu_test_support.h"

namespace vantrell::ui {
namespace {

using testing::item;
using testing::MenuFixture;
namespace p = platform;

struct GenericMenu : ::testing::Test, MenuFixture {
  std::vector<std::pair<std::uint64_t, std::string>> chosen;
  MenuActionHandler handler = std::make_shared<const std::function<void(std::uint64_t, const std::string&, App&)>>(
      [this](std::uint64_t session, const std::string& id, App&) { chosen.emplace_back(session, id); });

  std::optional<std::string> open(std::vector<ContextMenuEntry> entries, std::int32_t x = 500, std::int32_t y = 300,
                                  std::uint64_t session = 1) {
    auto r = open_context_menu(slot, host, owner->native_handle(), session, x, y, entries, appearance, false, handler,
                               cx.app());
    cx.run_until_parked();
    return r;
  }
};

TEST_F(GenericMenu, EmptyMenuIsAMinimumCardInAnOwnedTopmostNonActivatingToolWindow) {
  s->set_foreground_window(owner->native_handle());
  ASSERT_EQ(open({}), std::nullopt);
  EXPECT_EQ(popup_rect(), (p::Rect{492, 292, 492 + 328, 292 + 88}));
  EXPECT_EQ(bounds("context-menu-card"), (Bounds{{8, 8}, {312, 72}}));
  const p::Hwnd h = popup_hwnd();
  const auto ex = static_cast<std::uint32_t>(s->get_window_long(h, p::kGwlExStyle));
  EXPECT_NE(ex & p::kWsExTopmost, 0u);
  EXPECT_NE(ex & p::kWsExToolWindow, 0u);
  EXPECT_NE(ex & p::kWsExNoActivate, 0u);
  EXPECT_EQ(ex & p::kWsExAppWindow, 0u);
  EXPECT_EQ(s->get_window(h, p::kGwOwner), owner->native_handle());
  EXPECT_TRUE(s->is_window_visible(h));
  EXPECT_EQ(s->foreground_window(), owner->native_handle());
  EXPECT_EQ(s->window_region(h), (std::vector<p::Rect>{{0, 0, 328, 88}}));
  EXPECT_EQ(host->popup_window, h);
  EXPECT_EQ(popup().title(), "Vantrell DRAV · Menu");
}

TEST_F(GenericMenu, LabelsWidenTheCardUpTo420AndWrap) {
  ASSERT_EQ(open({item("a", std::string(30, 'a'))}), std::nullopt);
  EXPECT_FLOAT_EQ(view().width, 418);
  EXPECT_EQ(popup_rect().width(), 418 + 16);
  std::string wide;
  for (int i = 0; i < 40; ++i) wide += "字";
  ASSERT_EQ(open({item("a", wide)}), std::nullopt);
  EXPECT_FLOAT_EQ(view().width, 420);
  EXPECT_EQ(bounds("context-menu-card")->size.width, 420);
  EXPECT_GE(bounds("a")->size.height, 2 * 18.0f);
}

TEST_F(GenericMenu, CompactEntriesDrawAsChipsTilesOrRows) {
  ASSERT_EQ(open({item("paste", "Paste", true), item("copy-only", "Copy", true), item("delete", "Delete", true)}),
             std::nullopt);
  // Chips sit on one line, each 12·n + 37 wide.
  EXPECT_FLOAT_EQ(bounds("paste")->size.width, 12 * 5 + 37);
  EXPECT_FLOAT_EQ(bounds("paste")->origin.y, bounds("delete")->origin.y);

  struct Case {
    int count;
    int columns;
  };
  for (Case c : {Case{4, 4}, Case{5, 5}, Case{6, 3}, Case{7, 3}}) {
    std::vector<ContextMenuEntry> entries;
    for (int i = 0; i < c.count; ++i) entries.push_back(item("t" + std::to_string(i), "T", true));
    ASSERT_EQ(open(entries), std::nullopt);
    const float content = view().width - 12;
    EXPECT_FLOAT_EQ(bounds("t0")->size.width, (content - 2 * (c.columns - 1)) / c.columns) << c.count;
    EXPECT_FLOAT_EQ(bounds("t0")->size.height, 46);
    if (c.count > c.columns) {
      EXPECT_GT(bounds("t" + std::to_string(c.columns))->origin.y, bounds("t0")->origin.y);
    }
  }
  // A tile shows the short label of its id.
  ASSERT_EQ(open({item("paste", "Paste it now", true), item("lan-share", "Share", true), item("a", "A", true),
                  item("b", "B", true)}),
             std::nullopt);
  EXPECT_TRUE(shows("LAN"));
  EXPECT_TRUE(shows("Paste"));

  ASSERT_EQ(open({item("only", "Only one", true)}), std::nullopt);
  EXPECT_FLOAT_EQ(bounds("only")->size.width, view().width - 12);
}

TEST_F(GenericMenu, AnchorsNearTheEdgesMoveTheWindowInside) {
  ASSERT_EQ(open({}, 1915, 1035), std::nullopt);
  EXPECT_EQ(popup_rect(), (p::Rect{1920 - 328, 1040 - 88, 1920, 1040}));
  EXPECT_FALSE(view().clipped);

  s->set_monitors({p::sim::MonitorState{{0, 0, 1920, 60}, {0, 0, 1920, 60}, 96, true}});
  ASSERT_EQ(open({}, 100, 10), std::nullopt);
  EXPECT_EQ(popup_rect().height(), 60);
  EXPECT_EQ(popup_rect().top, 0);
  EXPECT_TRUE(view().clipped);
  EXPECT_LE(bounds("context-menu-card")->size.height, 60 - 16);
}

TEST(ContextMenuPlacement, ScalesTheWindowAndItsMargin) {
  MenuWindowPlacement p = place_context_menu({312, 72}, 1000, 500, WorkArea{0, 0, 1920, 1040, 1.5});
  EXPECT_EQ(p.width, 492);
  EXPECT_EQ(p.height, 132);
  EXPECT_EQ(p.x, 988);
  EXPECT_EQ(p.y, 488);
  EXPECT_FALSE(p.clipped);
  // A work area on a second monitor left of the first.
  p = place_context_menu({312, 72}, -1270, 10, WorkArea{-1280, 0, 1280, 1024, 1});
  EXPECT_EQ(p.x, -1278);
  EXPECT_EQ(p.y, 2);
}

TEST_F(GenericMenu, OpeningForAStaleSessionFailsAndChangesNothing) {
  ASSERT_EQ(open({item("a", "First")}), std::nullopt);
  const p::Rect before = popup_rect();
  host->current = 2;
  EXPECT_EQ(open({item("b", "Second")}, 900, 900, 1), "The menu has closed.");
  EXPECT_EQ(popup_rect(), before);
  EXPECT_TRUE(shows("First"));
}

TEST_F(GenericMenu, NoMonitorIsAnError) {
  s->set_monitors({p::sim::MonitorState{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, false}});
  EXPECT_EQ(open({}), "Could not determine the menu's monitor.");
}

TEST_F(GenericMenu, ClicksReachTheHandlerAfterTheEventOnlyWhileTheSessionIsCurrent) {
  ASSERT_EQ(open({item("edit", "Edit"), item("delete", "Delete", false, true)}), std::nullopt);
  ASSERT_TRUE(cx.simulate_click(popup(), "edit"));
  EXPECT_EQ(chosen, (std::vector<std::pair<std::uint64_t, std::string>>{{1, "edit"}}));
  host->current = 5;
  ASSERT_TRUE(cx.simulate_click(popup(), "delete"));
  EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(GenericMenu, ClosingHidesAndKeepsTheWindowForTheNextOpening) {
  close_context_menu(slot, cx.app());  // never opened: nothing
  ASSERT_EQ(open({item("a", "A")}), std::nullopt);
  const p::Hwnd h = popup_hwnd();
  close_context_menu(slot, cx.app());
  close_context_menu(slot, cx.app());
  cx.run_until_parked();
  EXPECT_FALSE(s->is_window_visible(h));
  EXPECT_EQ(view().session_id, 0u);
  EXPECT_EQ(static_cast<std::uint32_t>(s->get_window_long(h, p::kGwlExStyle)) & p::kWsExTopmost, 0u);
  host->current = 2;
  ASSERT_EQ(open({item("b", "B")}, 500, 300, 2), std::nullopt);
  EXPECT_EQ(popup_hwnd(), h);
  EXPECT_TRUE(s->is_window_visible(h));
}

}  // namespace
}  // namespace vantrell::ui
