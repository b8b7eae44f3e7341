// Clicks on history rows and the toolbar commands, against the fake host.
#include "ui/history/history_row_click.h"

#include <gtest/gtest.h>

#include "ui/framework/frame_probe.h"
#include "ui/history/history_key_down.h"
#include "ui/history/history_row_drag.h"
#include "ui/history/history_view_fixture.h"

namespace vantrell::ui {
namespace {

using testing::ViewFixture;

std::vector<std::string> ids(std::initializer_list<int> rows) {
  std::vector<std::string> out;
  for (int r : rows) out.push_back("id-" + std::to_string(r));
  return out;
}

struct Clicks : ViewFixture {
  explicit Clicks(std::optional<std::int64_t> mode = std::nullopt) : ViewFixture(8) {
    if (mode) {
      json::Object config;
      config.push_back("clipListExecuteMode", *mode);
      update([&](ClipboardPreview& p, Context<ClipboardPreview>&) { p.clip_config = json::Value(std::move(config)); });
    }
    settle();
    host->clear_calls();
  }
  bool click_row(int row, Modifiers modifiers = {}) {
    return cx.simulate_click(*window, "id-" + std::to_string(row), modifiers);
  }
  // A click as the framework hands it to the row, e.g. one made by the
  // keyboard or with a given click count.
  void click_event(int row, ClickEvent event) {
    update([&](ClipboardPreview& p, Context<ClipboardPreview>& vcx) {
      on_history_row_click(p, event, static_cast<std::size_t>(row), "id-" + std::to_string(row), p.rows_generation,
                           *window, vcx);
    });
  }
  std::vector<std::string> ops() {
    std::vector<std::string> out;
    for (const auto& name : host->call_names()) {
      if (name == "paste_clip_item" || name == "native_copy_items_request") out.push_back(name);
    }
    return out;
  }
};

TEST(RowClickAction, ExecuteModeTable) {
  using A = RowClickAction;
  struct Case {
    std::int64_t mode;
    int count;
    A want;
  };
  for (const Case& c : {Case{1, 1, A::Paste}, Case{1, 2, A::None}, Case{2, 1, A::Copy}, Case{2, 2, A::Paste},
                        Case{3, 1, A::None}, Case{3, 2, A::Paste}, Case{2, 3, A::None}, Case{0, 1, A::None},
                        Case{4, 2, A::None}}) {
    EXPECT_EQ(row_click_action(c.mode, c.count), c.want) << c.mode << "/" << c.count;
  }
  json::Object config;
  EXPECT_EQ(clip_list_execute_mode(json::Value(json::Object())), 1);
  config.push_back("clipListExecuteMode", -2);
  EXPECT_EQ(clip_list_execute_mode(json::Value(std::move(config))), 1);
  json::Object text;
  text.push_back("clipListExecuteMode", "3");
  EXPECT_EQ(clip_list_execute_mode(json::Value(std::move(text))), 1);
}

TEST(RowClick, DoubleClicksByExecuteMode) {
  struct Case {
    std::int64_t mode;
    std::vector<std::string> after_first;
    std::vector<std::string> after_second;
  };
  const std::vector<Case> cases = {
      {1, {"paste_clip_item"}, {"paste_clip_item"}},
      {2, {"native_copy_items_request"}, {"native_copy_items_request", "paste_clip_item"}},
      {3, {}, {"paste_clip_item"}},
  };
  for (const Case& c : cases) {
    Clicks f(c.mode);
    ASSERT_TRUE(f.click_row(2));
    EXPECT_EQ(f.v().selected_ids, ids({2})) << c.mode;
    EXPECT_EQ(f.ops(), c.after_first) << c.mode;
    ASSERT_TRUE(f.click_row(2));  // at once: the second click of a double click
    EXPECT_EQ(f.ops(), c.after_second) << c.mode;
  }
}

TEST(RowClick, KeyboardClicksCountAsSingle) {
  Clicks f(1);
  f.click_event(3, ClickEvent{{}, {}, Modifiers{.shift = true}, 1, true});
  EXPECT_EQ(f.v().selected_ids, ids({3}));  // never a range click
  EXPECT_EQ(f.ops(), (std::vector<std::string>{"paste_clip_item"}));
  Clicks g(3);
  g.click_event(3, ClickEvent{{}, {}, {}, 1, true});
  EXPECT_TRUE(g.ops().empty());
}

TEST(RowClick, CtrlAndShiftOnlySelect) {
  struct Case {
    std::string what;
    std::string current;
    std::vector<std::string> selected;
    std::optional<std::size_t> anchor;
    int row;
    Modifiers modifiers;
    std::string want_current;
    std::vector<std::string> want_selected;
    std::optional<std::size_t> want_anchor;
  };
  const Modifiers ctrl{.control = true};
  const Modifiers shift{.shift = true};
  const std::vector<Case> cases = {
      {"ctrl on the only selected row", "id-2", ids({2}), 2, 2, ctrl, "id-2", ids({2}), 2},
      {"ctrl on the focused of several", "id-2", ids({1, 2, 4}), 1, 2, ctrl, "id-4", ids({1, 4}), 2},
      {"ctrl adds", "id-1", ids({1}), 1, 5, ctrl, "id-5", ids({1, 5}), 5},
      {"shift from 7 to 3", "id-7", ids({7}), 7, 3, shift, "id-3", ids({3, 4, 5, 6, 7}), 7},
      {"shift without anchor", "id-1", ids({1}), std::nullopt, 3, shift, "id-3", ids({3}), std::nullopt},
      {"shift with an anchor beyond the rows", "id-1", ids({1}), 40, 3, shift, "id-3", ids({3}), 40},
  };
  for (const Case& c : cases) {
    Clicks f(1);
    f.update([&](ClipboardPreview& p, Context<ClipboardPreview>&) {
      p.selected_id = c.current;
      p.selected_ids = c.selected;
      p.selection_anchor = c.anchor;
    });
    f.click_event(c.row, ClickEvent{{}, {}, c.modifiers, 1, false});
    EXPECT_EQ(f.v().selected_id, c.want_current) << c.what;
    EXPECT_EQ(f.v().selected_ids, c.want_selected) << c.what;
    EXPECT_EQ(f.v().selection_anchor, c.want_anchor) << c.what;
    EXPECT_TRUE(f.ops().empty()) << c.what;
  }
}

TEST(RowClick, ClicksInsideTheGuardAfterEscapeEndedADragAreIgnored) {
  Clicks f(1);
  f.update([&](ClipboardPreview& p, Context<ClipboardPreview>& vcx) {
    p.row_click_suppressed_until = vcx.app().clock().steady_now() + kRowClickGuard;
  });
  ASSERT_TRUE(f.click_row(4));
  EXPECT_EQ(f.v().selected_ids, ids({0}));
  EXPECT_TRUE(f.ops().empty());
  f.cx.advance_clock(std::chrono::seconds(1));  // past the guard and the double-click time
  ASSERT_TRUE(f.click_row(4));
  EXPECT_EQ(f.v().selected_ids, ids({4}));
  EXPECT_EQ(f.ops().size(), 1u);
}

TEST(RowClick, StaleRowsAndNeighboursTakeTheClick) {
  Clicks f(1);
  f.update([&](ClipboardPreview& p, Context<ClipboardPreview>& vcx) {
    on_history_row_click(p, ClickEvent{}, 2, "id-2", p.rows_generation + 1, *f.window, vcx);
  });
  EXPECT_EQ(f.v().selected_ids, ids({0}));

  std::vector<std::string> followed;
  f.update([&](ClipboardPreview& p, Context<ClipboardPreview>&) {
    p.neighbours.editor_following = [] { return true; };
    p.neighbours.follow_selection_in_editor = [&](const std::string& id) { followed.push_back(id); };
  });
  ASSERT_TRUE(f.click_row(5));
  EXPECT_EQ(followed, ids({5}));
  EXPECT_TRUE(f.ops().empty());

  Clicks g(1);
  std::vector<std::vector<std::string>> sent;
  g.update([&](ClipboardPreview& p, Context<ClipboardPreview>&) {
    p.neighbours.lan_pick_active = [] { return true; };
    p.neighbours.lan_pane_alive = [] { return true; };
    p.neighbours.lan_send_target = []() -> Result<std::string> { return std::string("peer"); };
    p.neighbours.send_items_to_lan_peer = [&](const std::string&, std::vector<std::string> items) {
      sent.push_back(std::move(items));
    };
  });
  ASSERT_TRUE(g.click_row(1));
  ASSERT_TRUE(g.click_row(2, Modifiers{.control = true}));
  EXPECT_EQ(sent, (std::vector<std::vector<std::string>>{ids({1})}));
  EXPECT_TRUE(g.ops().empty());
  g.update([](ClipboardPreview& p, Context<ClipboardPreview>&) { p.neighbours.lan_pane_alive = [] { return false; }; });
  g.cx.advance_clock(std::chrono::seconds(1));
  ASSERT_TRUE(g.click_row(3));
  EXPECT_TRUE(g.v().notice_text.has_value());
}

TEST(ToolbarCommands, TogglesSendTheNegatedHostState) {
  Clicks f;
  std::vector<std::string> order;
  f.update([&](ClipboardPreview& p, Context<ClipboardPreview>&) {
    p.host_window_state = json::Value(json::Object());
    p.neighbours.cancel_view_hover = [&] { order.push_back("hover cancelled"); };
  });
  f.update([&](ClipboardPreview& p, Context<ClipboardPreview>& vcx) {
    run_toolbar_command(p, "collapse", *f.window, vcx);
    run_toolbar_command(p, "pause", *f.window, vcx);
    order.push_back("before pin");
    run_toolbar_command(p, "pin", *f.window, vcx);
  });
  EXPECT_EQ(f.host->window_commands, (std::vector<std::pair<std::string, bool>>{
                                         {"setCollapsed", true}, {"setMonitorPaused", true}, {"setPinned", true}}));
  EXPECT_EQ(order, (std::vector<std::string>{"before pin", "hover cancelled"}));
  f.update([&](ClipboardPreview& p, Context<ClipboardPreview>& vcx) { run_toolbar_command(p, "filter", *f.window, vcx); });
  EXPECT_TRUE(f.v().filter_panel_open);
}

TEST(PinTools, ReadFromTheHostsStatus) {
  Clicks f;
  f.host->reply = [](const std::string& name, const json::Value&) -> Result<json::Value> {
    json::Object status;
    if (name == "clip.pinOverlay.status.get") status.push_back("snipasteAvailable", true);
    status.push_back("pixPinAvailable", "yes");
    return json::Value(std::move(status));
  };
  f.update([](ClipboardPreview& p, Context<ClipboardPreview>& vcx) { probe_pin_tools(p, vcx); });
  EXPECT_TRUE(f.v().snipaste_available);
  EXPECT_FALSE(f.v().pixpin_available);
  f.host->reply = [](const std::string&, const json::Value&) -> Result<json::Value> { return fail(Error::other("x")); };
  f.update([](ClipboardPreview& p, Context<ClipboardPreview>& vcx) { probe_pin_tools(p, vcx); });
  EXPECT_FALSE(f.v().snipaste_available);
}

}  // namespace
}  // namespace vantrell::ui

namespace vantrell::ui {
namespace {

struct Drags : Clicks {
  Drags() : Clicks(1) {}
  Point row_centre(int row) {
    auto b = element_bounds(window->last_frame(), "id-" + std::to_string(row));
    return b ? Point{b->left() + b->size.width / 2, b->top() + b->size.height / 2} : Point{};
  }
  void start_drag(int row) {
    const Point p = row_centre(row);
    cx.simulate_mouse_down(*window, p);
    cx.simulate_mouse_move(*window, {p.x + 20, p.y + 5});
  }
};

TEST(RowDrag, EscapeEndsTheDragOnlyAndHoldsOffRowClicks) {
  Drags f;
  f.start_drag(1);
  ASSERT_TRUE(f.window->has_active_drag());
  ASSERT_TRUE(f.cx.simulate_keystrokes(*f.window, "escape"));
  EXPECT_FALSE(f.window->has_active_drag());
  EXPECT_EQ(f.host->hide_calls, 0);
  f.cx.simulate_mouse_up(*f.window, f.row_centre(1));
  ASSERT_TRUE(f.click_row(3));
  EXPECT_EQ(f.v().selected_ids, ids({0}));
  EXPECT_TRUE(f.ops().empty());
}

TEST(RowDrag, LeavingTheWindowStartsOneNativeDrag) {
  Drags f;
  std::vector<std::string> started;
  f.update([&](ClipboardPreview& p, Context<ClipboardPreview>&) {
    p.neighbours.start_native_item_drag = [&](const std::string& id) -> Status {
      started.push_back(id);
      return {};
    };
  });
  f.start_drag(2);
  EXPECT_TRUE(started.empty());  // still inside
  f.cx.simulate_mouse_move(*f.window, {-5, 100});
  f.cx.simulate_mouse_move(*f.window, {-15, 100});
  EXPECT_EQ(started, ids({2}));
  EXPECT_TRUE(f.v().native_drag_active);

  Drags g;
  g.update([&](ClipboardPreview& p, Context<ClipboardPreview>&) {
    p.neighbours.start_native_item_drag = [](const std::string&) -> Status { return fail(Error::other("no drag")); };
  });
  g.start_drag(2);
  g.cx.simulate_mouse_move(*g.window, {500, 100});
  EXPECT_EQ(g.v().status_text, "no drag");
  EXPECT_FALSE(g.v().native_drag_active);
}

TEST(ListMenu, RightPressOnTheListOpensItsThreeEntries) {
  Clicks f;
  std::vector<HistoryMenuEntry> shown;
  f.update([&](ClipboardPreview& p, Context<ClipboardPreview>&) {
    p.neighbours.open_history_context_menu = [&](std::vector<std::string> ids, std::vector<HistoryMenuEntry> entries) {
      EXPECT_TRUE(ids.empty());
      shown = std::move(entries);
    };
  });
  auto b = element_bounds(f.window->last_frame(), "id-0");
  ASSERT_TRUE(b);
  f.cx.simulate_mouse_down(*f.window, {b->left() + 10, b->top() + 10}, MouseButton::Right);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].command, "scroll-top");
  EXPECT_EQ(shown[1].command, "add-text");
  EXPECT_EQ(shown[2].command, "clear-history");
}

}  // namespace
}  // namespace vantrell::ui
