#include <gtest/gtest.h>

#include "ui/menus/menu_history.h"
#include "ui/menus/menu_test_support.h"

namespace vantrell::ui {
namespace {

using testing::item;
using testing::MenuFixture;
namespace p = platform;
using std::chrono::milliseconds;

struct HistoryMenu : ::testing::Test, MenuFixture {
  std::vector<std::pair<std::uint64_t, HistoryAction>> actions;
  HistoryActionHandler handler = std::make_shared<const std::function<void(std::uint64_t, const HistoryAction&, App&)>>(
      [this](std::uint64_t session, const HistoryAction& action, App&) { actions.emplace_back(session, action); });
  HistoryMenuSubject subject{"Some copied text", "Text", "", 1};
  std::vector<MenuDevice> devices;
  std::vector<ContextMenuEntry> entries{item("paste", "Paste"), item("copy-only", "Copy"),
                                        item("delete", "Delete", false, true), item("edit", "Edit"),
                                        item("lan-share", "Share")};

  std::optional<std::string> open(std::int32_t x = 500, std::int32_t y = 300, std::uint64_t session = 1) {
    auto r = open_history_menu(slot, host, owner->native_handle(), session, x, y, entries, subject, devices, appearance,
                               false, handler, cx.app());
    cx.run_until_parked();
    // Let the card fade in: a card at opacity 0 takes no pointer input.
    cx.advance_clock(milliseconds(120));
    cx.run_until_parked();
    return r;
  }
  bool key(std::string_view name, std::uint64_t session = 1) {
    bool handled = forward_history_menu_key(slot, session, name, cx.app());
    cx.run_until_parked();
    return handled;
  }
  const HistoryMenuState& state() { return *view().history; }
  std::string selection() { return state().selection ? target_text(*state().selection) : "none"; }
  void tick(int times = 1) {
    for (int i = 0; i < times; ++i) {
      cx.advance_clock(milliseconds(40));
      cx.run_until_parked();
    }
  }
  // A point of the popup window's client area as a screen point.
  p::Point screen(Point local) {
    const p::Rect r = popup_rect();
    return {r.left + static_cast<std::int32_t>(local.x), r.top + static_cast<std::int32_t>(local.y)};
  }
  Point centre(std::string_view id) {
    Bounds b = *bounds(id);
    return {b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2};
  }
  std::string lan_row_id() { return "history-menu-lan-row-1"; }
  std::string row_id(const std::string& target) { return "history-menu-1-None-" + target; }
};

TEST_F(HistoryMenu, OpensBoundToTheSessionWithTheFirstEntrySelected) {
  s->set_foreground_window(owner->native_handle());
  ASSERT_EQ(open(), std::nullopt);
  const p::Hwnd h = popup_hwnd();
  EXPECT_TRUE(s->is_window_visible(h));
  EXPECT_EQ(s->foreground_window(), owner->native_handle());
  EXPECT_EQ(host->popup_window, h);
  ASSERT_FALSE(host->binds.empty());
  EXPECT_EQ(host->binds.front().window, h);
  EXPECT_EQ(host->binds.front().generation, 0u);
  EXPECT_EQ(selection(), "Action(\"paste\")");
  const auto& g = state().geometry;
  EXPECT_EQ(s->window_region(h),
            (std::vector<p::Rect>{{static_cast<std::int32_t>(g.card_x - 8), static_cast<std::int32_t>(g.card_y - 8),
                                   static_cast<std::int32_t>(g.card_x + g.card_width + 8),
                                   static_cast<std::int32_t>(g.card_y + g.card_height + 8)}}));
  EXPECT_TRUE(bounds("history-menu-card-1").has_value());
  EXPECT_TRUE(shows("Send over LAN"));
  EXPECT_TRUE(shows("1 items"));
}

TEST_F(HistoryMenu, RefusedOpeningsChangeNothing) {
  subject.item_count = 0;
  EXPECT_EQ(open(), "The menu has closed.");
  subject.item_count = 1;
  host->current = 7;
  EXPECT_EQ(open(), "The menu has closed.");
  EXPECT_FALSE(slot.window.has_value());
  host->current = 1;
  host->refuse_keyboard = true;
  EXPECT_EQ(open(), "The menu has closed.");
}

TEST_F(HistoryMenu, RevealBadgesAndPasteVariantRows) {
  entries = {item("reveal-file", "Show file"), item("reveal-folder", "Show folder"),
             item("paste-standard-text", "Normalized"), item("paste-plain-text", "Plain")};
  ASSERT_EQ(open(), std::nullopt);
  EXPECT_FALSE(shows("First"));
  EXPECT_FALSE(shows("Normalized"));
  EXPECT_TRUE(shows("Plain"));
  EXPECT_EQ(selection(), "Action(\"paste-plain-text\")");
  subject.item_count = 3;
  host->current = 2;
  ASSERT_EQ(open(500, 300, 2), std::nullopt);
  EXPECT_TRUE(shows("First"));
  EXPECT_TRUE(shows("3 items"));
}

TEST_F(HistoryMenu, KeyTable) {
  ASSERT_EQ(open(), std::nullopt);
  // paste, copy-only, delete, edit, lan-share, LanArrow.
  EXPECT_TRUE(key("up"));
  EXPECT_EQ(selection(), "LanArrow");
  EXPECT_TRUE(key("down"));
  EXPECT_EQ(selection(), "Action(\"paste\")");
  EXPECT_TRUE(key("end"));
  EXPECT_TRUE(key("left"));
  EXPECT_EQ(selection(), "Action(\"lan-share\")");
  EXPECT_TRUE(key("down"));
  EXPECT_EQ(selection(), "LanArrow");
  EXPECT_TRUE(key("home"));
  EXPECT_TRUE(key("right"));
  EXPECT_EQ(selection(), "Action(\"copy-only\")");
  EXPECT_FALSE(key("f5"));
  EXPECT_FALSE(key("x", 2));  // another session: dropped
  EXPECT_TRUE(actions.empty());
}

TEST_F(HistoryMenu, ShortcutKeysRunTheirEntryOnlyWhenPresent) {
  entries = {item("paste", "Paste"), item("delete", "Delete")};
  ASSERT_EQ(open(), std::nullopt);
  EXPECT_TRUE(key("ctrl-c"));
  EXPECT_TRUE(key("ctrl-p"));
  EXPECT_TRUE(actions.empty());
  EXPECT_TRUE(key("delete"));
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].second, HistoryAction{HistoryActionEntry{"delete"}});
}

TEST_F(HistoryMenu, OneChoiceReachesTheHandlerOnce) {
  ASSERT_EQ(open(), std::nullopt);
  EXPECT_TRUE(key("enter"));
  EXPECT_FALSE(key("enter"));
  EXPECT_FALSE(key("tab"));
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0], (std::pair<std::uint64_t, HistoryAction>{1, HistoryActionEntry{"paste"}}));
  // The state is inert afterwards.
  EXPECT_FALSE(key("down"));
}

TEST_F(HistoryMenu, AChoiceIsDroppedWhenTheSessionEndsBeforeTheDeferredStep) {
  ASSERT_EQ(open(), std::nullopt);
  cx.app().update([&](App& app) {
    forward_history_menu_key(slot, 1, "enter", app);
    host->current = 9;  // another popup took over during the same event
  });
  cx.run_until_parked();
  EXPECT_TRUE(actions.empty());
}

TEST_F(HistoryMenu, EscapeAndLeftCloseTheSubmenuFirst) {
  ASSERT_EQ(open(), std::nullopt);
  EXPECT_TRUE(key("up"));  // LanArrow
  EXPECT_TRUE(key("right"));
  EXPECT_TRUE(state().submenu_open);
  EXPECT_EQ(selection(), "AllDevices");
  EXPECT_TRUE(key("enter"));  // no devices: nothing is sent
  EXPECT_TRUE(actions.empty());
  EXPECT_TRUE(key("down"));  // the only stop
  EXPECT_EQ(selection(), "AllDevices");
  EXPECT_TRUE(key("escape"));
  EXPECT_FALSE(state().submenu_open);
  EXPECT_EQ(selection(), "LanArrow");
  EXPECT_TRUE(key("enter"));  // opens again
  EXPECT_TRUE(key("left"));
  EXPECT_FALSE(state().submenu_open);
  EXPECT_TRUE(key("escape"));
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].second, HistoryAction{HistoryActionDismiss{}});
}

TEST_F(HistoryMenu, DeviceSubmenuListsDevicesAndWidensTheInputRegion) {
  devices = {{"d1", "Desk", "desktop", true, true},
             {"d2", "Laptop with a rather long name that cannot fit", "laptop", false, true},
             {"d3", "Phone", "phone", true, true},
             {"d4", "Hidden", "phone", true, false}};
  ASSERT_EQ(open(), std::nullopt);
  EXPECT_EQ(s->window_region(popup_hwnd())->size(), 1u);
  EXPECT_TRUE(key("up"));
  EXPECT_TRUE(key("right"));
  EXPECT_TRUE(shows("Send to"));
  EXPECT_TRUE(shows("3 paired"));
  EXPECT_TRUE(shows("Offline · queue"));
  EXPECT_FALSE(shows("Hidden"));
  EXPECT_EQ(s->window_region(popup_hwnd())->size(), 2u);
  cx.advance_clock(milliseconds(120));  // the card fades in
  cx.run_until_parked();
  bool cut = false;
  for (const std::string& t : texts()) {
    cut |= t.starts_with("Laptop") && t.ends_with("…");
  }
  EXPECT_TRUE(cut);
  EXPECT_TRUE(key("down"));
  EXPECT_TRUE(key("down"));
  EXPECT_EQ(selection(), "Peer(\"d2\")");
  EXPECT_TRUE(key("down"));
  EXPECT_TRUE(key("down"));
  EXPECT_EQ(selection(), "AllDevices");
  EXPECT_TRUE(key("escape"));
  EXPECT_EQ(s->window_region(popup_hwnd())->size(), 1u);
  EXPECT_TRUE(key("right"));
  EXPECT_TRUE(key("end"));
  EXPECT_TRUE(key("space"));
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].second, HistoryAction{HistoryActionPeer{"d3"}});
}

TEST_F(HistoryMenu, SubmenuStaysInsideAShortWorkArea) {
  s->set_monitors({p::sim::MonitorState{{0, 0, 1920, 260}, {0, 0, 1920, 260}, 96, true}});
  devices = {{"d1", "Desk", "desktop", true, true}, {"d2", "Phone", "phone", true, true},
             {"d3", "Tablet", "phone", false, true}};
  ASSERT_EQ(open(500, 250), std::nullopt);
  EXPECT_TRUE(key("up"));
  EXPECT_TRUE(key("right"));
  const Bounds card = *bounds("history-device-menu-1-1");
  EXPECT_FLOAT_EQ(card.size.height, 160);
  // The LAN row sits low: the card is pulled up to end at the work area's bottom margin.
  const p::Rect window = popup_rect();
  EXPECT_LE(window.top + card.origin.y + card.size.height, 260 - 8 + 0.5f);
  EXPECT_LT(card.origin.y, bounds(lan_row_id())->origin.y);
  EXPECT_GE(window.top + card.origin.y, 8 - 0.5f);
}

TEST_F(HistoryMenu, EmptyDeviceListShowsItsRow) {
  ASSERT_EQ(open(), std::nullopt);
  EXPECT_TRUE(key("up"));
  EXPECT_TRUE(key("right"));
  EXPECT_TRUE(shows("No paired devices"));
  EXPECT_TRUE(shows("0 paired"));
}

TEST_F(HistoryMenu, PointerOnTheSendToRowOpensAfter180AndClosesAfter360Outside) {
  devices = {{"d1", "Desk", "desktop", true, true}};
  ASSERT_EQ(open(), std::nullopt);
  // Enter and leave before 180 ms: nothing opens.
  cx.simulate_mouse_move(popup(), centre(lan_row_id()));
  cx.advance_clock(milliseconds(100));
  cx.run_until_parked();
  cx.simulate_mouse_move(popup(), centre(row_id("Action(\"paste\")")));
  cx.advance_clock(milliseconds(200));
  cx.run_until_parked();
  EXPECT_FALSE(state().submenu_open);

  const std::uint64_t generation = state().keyboard_generation;
  cx.simulate_mouse_move(popup(), centre(lan_row_id()));
  s->set_cursor(screen(centre(lan_row_id())));
  cx.advance_clock(milliseconds(179));
  cx.run_until_parked();
  EXPECT_FALSE(state().submenu_open);
  cx.advance_clock(milliseconds(1));
  cx.run_until_parked();
  EXPECT_TRUE(state().submenu_open);
  EXPECT_GT(state().keyboard_generation, generation);
  EXPECT_EQ(host->binds.back().generation, state().keyboard_generation);

  // Resting inside the send-to area keeps it open.
  tick(12);
  EXPECT_TRUE(state().submenu_open);
  // Outside the area it closes 360 ms after the first tick that saw the pointer leave.
  s->set_cursor({5, 5});
  tick(9);  // first absence at 40, then 320 more
  EXPECT_TRUE(state().submenu_open);
  tick(1);
  EXPECT_FALSE(state().submenu_open);
}

TEST_F(HistoryMenu, KeyboardOpenedSubmenuStaysWhileThePointerRests) {
  s->set_cursor({5, 5});
  ASSERT_EQ(open(), std::nullopt);
  EXPECT_TRUE(key("up"));
  EXPECT_TRUE(key("right"));
  tick(20);
  EXPECT_TRUE(state().submenu_open);
  s->set_cursor({6, 5});
  tick(10);
  EXPECT_FALSE(state().submenu_open);
}

TEST_F(HistoryMenu, PointerOverARowTakesTheSelectionAndRaisesTheKeyboardGeneration) {
  ASSERT_EQ(open(), std::nullopt);
  const std::size_t binds = host->binds.size();
  cx.simulate_mouse_move(popup(), centre(row_id("Action(\"edit\")")));
  EXPECT_EQ(selection(), "Action(\"edit\")");
  EXPECT_EQ(state().keyboard_generation, 1u);
  ASSERT_GT(host->binds.size(), binds);
  EXPECT_EQ(host->binds.back().generation, 1u);
  ASSERT_TRUE(cx.simulate_click(popup(), row_id("Action(\"edit\")")));
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].second, HistoryAction{HistoryActionEntry{"edit"}});
}

TEST_F(HistoryMenu, APressBesideTheCardsDismisses) {
  ASSERT_EQ(open(), std::nullopt);
  cx.simulate_mouse_down(popup(), centre("history-menu-context"), MouseButton::Right);
  EXPECT_TRUE(actions.empty());
  const Bounds card = *bounds("history-menu-card-1");
  cx.simulate_mouse_down(popup(), {card.origin.x + card.size.width + 2, card.origin.y + 2}, MouseButton::Right);
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].second, HistoryAction{HistoryActionDismiss{}});
}

TEST_F(HistoryMenu, WatchDismissesWhenAThirdWindowTakesTheForeground) {
  s->set_foreground_window(owner->native_handle());
  ASSERT_EQ(open(), std::nullopt);
  tick(3);
  EXPECT_TRUE(actions.empty());
  const std::uint32_t pid = s->create_program("C:\\Apps\\other.exe");
  p::sim::ProgramWindowSpec spec;
  spec.pid = pid;
  const p::Hwnd other = s->create_program_window(spec);
  s->user_activate(other);
  tick(1);
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].second, HistoryAction{HistoryActionDismiss{}});
}

TEST_F(HistoryMenu, WatchDismissesWhenTheKeyboardBindingIsRefusedAndEndsQuietlyWithTheSession) {
  ASSERT_EQ(open(), std::nullopt);
  host->refuse_keyboard = true;
  tick(1);
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].second, HistoryAction{HistoryActionDismiss{}});

  actions.clear();
  host->refuse_keyboard = false;
  host->current = 2;
  ASSERT_EQ(open(500, 300, 2), std::nullopt);
  host->current = 3;  // replaced by another popup
  const std::size_t binds = host->binds.size();
  tick(3);
  EXPECT_TRUE(actions.empty());
  EXPECT_EQ(host->binds.size(), binds);
}

TEST_F(HistoryMenu, MainListScrollClosesTheSubmenu) {
  s->set_monitors({p::sim::MonitorState{{0, 0, 1920, 200}, {0, 0, 1920, 200}, 96, true}});
  entries = {item("paste", "Paste")};
  for (int i = 0; i < 8; ++i) entries.push_back(item("extra-" + std::to_string(i), "Extra"));
  entries.push_back(item("lan-share", "Share"));
  ASSERT_EQ(open(500, 10), std::nullopt);
  EXPECT_TRUE(key("up"));
  EXPECT_TRUE(key("right"));
  ASSERT_TRUE(state().submenu_open);
  const float base = state().main_scroll.offset().y;
  ASSERT_LT(base, -5);  // the LAN row was scrolled into view
  auto scroll_to = [&](float y) {
    slot.popup->update(cx.app(), [y](ContextMenuPopup& popup, MenuCx&) { popup.history->main_scroll.set_offset({0, y}); });
  };
  scroll_to(base + 0.09f);
  tick(1);

  EXPECT_TRUE(state().submenu_open);
  scroll_to(base + 5);
  tick(1);
  EXPECT_FALSE(state().submenu_open);
}

TEST_F(HistoryMenu, GenericOpeningOrClosingDropsTheHistoryStateAndItsKeys) {
  ASSERT_EQ(open(), std::nullopt);
  host->current = 2;
  auto generic = std::make_shared<const std::function<void(std::uint64_t, const std::string&, App&)>>(
      [](std::uint64_t, const std::string&, App&) {});
  ASSERT_EQ(open_context_menu(slot, host, owner->native_handle(), 2, 10, 10, {item("a", "A")}, appearance, false,
                              generic, cx.app()),
            std::nullopt);
  EXPECT_EQ(view().history, nullptr);
  EXPECT_EQ(host->resets, (std::vector<std::uint64_t>{1}));
  host->current = 3;
  ASSERT_EQ(open(500, 300, 3), std::nullopt);
  close_context_menu(slot, cx.app());
  EXPECT_EQ(host->resets.back(), 3u);
  EXPECT_EQ(view().history, nullptr);
}

TEST_F(HistoryMenu, TheMenusOwnKeyListenerUsesTheSameTable) {
  ASSERT_EQ(open(), std::nullopt);
  ASSERT_TRUE(cx.simulate_keystrokes(popup(), "down down"));
  EXPECT_EQ(selection(), "Action(\"delete\")");
  ASSERT_TRUE(cx.simulate_keystrokes(popup(), "ctrl-shift-home alt-up"));  // other modifiers: not the menu's
  EXPECT_EQ(selection(), "Action(\"delete\")");
  ASSERT_TRUE(cx.simulate_keystrokes(popup(), "home"));
  EXPECT_EQ(selection(), "Action(\"paste\")");
  ASSERT_TRUE(cx.simulate_keystrokes(popup(), "shift-tab"));
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].second, HistoryAction{HistoryActionDismiss{}});
}

TEST_F(HistoryMenu, SelectionHighlightsFadeOver120Milliseconds) {
  ASSERT_EQ(open(), std::nullopt);
  auto value = [&](const std::string& key) {
    const HistoryMenuState& st = state();
    return cubic_bezier_ease(st.highlights.at(key), cx.app().clock().steady_now());
  };
  EXPECT_FLOAT_EQ(value("Action(\"paste\")"), 1);
  EXPECT_TRUE(key("down"));
  cx.advance_clock(milliseconds(60));
  cx.run_until_parked();
  const float old_value = value("Action(\"paste\")");
  const float new_value = value("Action(\"copy-only\")");
  EXPECT_GT(old_value, 0.05f);
  EXPECT_LT(old_value, 0.95f);
  EXPECT_GT(new_value, 0.05f);
  EXPECT_LT(new_value, 0.95f);
  cx.advance_clock(milliseconds(60));
  cx.run_until_parked();
  EXPECT_FLOAT_EQ(value("Action(\"paste\")"), 0);
  EXPECT_FLOAT_EQ(value("Action(\"copy-only\")"), 1);
}

TEST_F(HistoryMenu, LanShareWithoutDevicesSendsNothingAndItsArrowOpensTheSubmenuOnClick) {
  ASSERT_EQ(open(), std::nullopt);
  const std::string lan = row_id("Action(\"lan-share\")");
  ASSERT_TRUE(cx.simulate_click(popup(), lan));
  EXPECT_TRUE(actions.empty());  // "lan-share" with no devices sends nothing
  const std::uint64_t generation = state().keyboard_generation;
  ASSERT_TRUE(cx.simulate_click(popup(), row_id("LanArrow")));
  EXPECT_TRUE(state().submenu_open);
  EXPECT_EQ(selection(), "AllDevices");
  // Pointing at the arrow and clicking it each raise the generation.
  EXPECT_EQ(state().keyboard_generation, generation + 2);
  EXPECT_EQ(host->binds.back().generation, generation + 2);
}

TEST(HistoryMenuKeyNames, FormedLikeTheHostsNames) {
  auto name = [](std::string_view keystroke) {
    return history_menu_key_name(KeyDownEvent{*Keystroke::parse(keystroke), false});
  };
  EXPECT_EQ(name("ctrl-c"), "ctrl-c");
  EXPECT_EQ(name("down"), "down");
  EXPECT_EQ(name("shift-tab"), "tab");
  EXPECT_EQ(name("shift-down"), std::nullopt);
  EXPECT_EQ(name("ctrl-shift-c"), std::nullopt);
  EXPECT_EQ(name("alt-left"), std::nullopt);
}

}  // namespace
}  // namespace vantrell::ui
