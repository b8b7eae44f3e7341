// The history window's keys through the headless platform: bindings,
// actions and the key-down listener, against the fake host.
#include <gtest/gtest.h>

#include "ui/history/history_key_down.h"
#include "ui/history/history_navigation.h"
#include "ui/history/history_page.h"
#include "ui/history/history_view_fixture.h"
#include "ui/history/view_support.h"

namespace vantrell::ui {
namespace {

using testing::ViewFixture;

std::vector<std::string> ids(std::initializer_list<int> rows) {
  std::vector<std::string> out;
  for (int r : rows) out.push_back("id-" + std::to_string(r));
  return out;
}

struct Keys : ViewFixture {
  explicit Keys(std::size_t items = 5) : ViewFixture(items) {
    settle();
    host->clear_calls();
  }
  void keys(std::string_view text) { ASSERT_TRUE(cx.simulate_keystrokes(*window, text)); }
  void key(std::string_view keystroke, bool held) {
    cx.simulate_event(*window, KeyDownEvent{*Keystroke::parse(keystroke), held});
  }
  void select(std::size_t row) {
    update([&](ClipboardPreview& p, Context<ClipboardPreview>&) {
      p.selected_id = p.rows()[row].item.id;
      p.selected_ids = {p.selected_id};
      p.selection_anchor = row;
    });
  }
  void compose() {
    update([&](ClipboardPreview& p, Context<ClipboardPreview>& vcx) {
      p.search_input.update(vcx, [](SearchInput& input, Context<SearchInput>&) { input.marked_range = ByteRange{0, 0}; });
    });
  }
  const SearchInput& search() { return v().search_input.read(cx.app()); }
  std::size_t count_calls(std::string_view name) {
    std::size_t n = 0;
    for (const auto& c : host->call_names()) n += c == name;
    return n;
  }
};

TEST(HistoryKeys, MovesWithoutWrapOrScrollAtTheEnds) {
  struct Case {
    std::string what;
    std::optional<std::size_t> start;  // none: nothing selected
    std::string_view keys;
    std::string current;
    std::vector<std::string> selected;
    std::optional<std::size_t> anchor;
  };
  const std::vector<Case> cases = {
      {"up on the first row", 0, "up", "id-0", ids({0}), 0},
      {"down on the last row", 4, "down", "id-4", ids({4}), 4},
      {"down with nothing selected", std::nullopt, "down", "id-1", ids({1}), 1},
      {"up with nothing selected", std::nullopt, "up", "id-0", ids({0}), 0},
      {"shift-down twice from row 2", 2, "shift-down shift-down", "id-4", ids({2, 3, 4}), 2},
      {"then up", 2, "shift-down shift-down up", "id-3", ids({3}), 3},
      {"shift-home", 2, "shift-home", "id-0", ids({0, 1, 2}), 2},
      {"end", 1, "end", "id-4", ids({4}), 4},
  };
  for (const Case& c : cases) {
    Keys f;
    if (c.start) {
      f.select(*c.start);
    } else {
      f.update([](ClipboardPreview& p, Context<ClipboardPreview>&) {
        p.selected_id.clear();
        p.selected_ids.clear();
        p.selection_anchor.reset();
      });
    }
    const ListOffset top = f.v().list_state.logical_scroll_top();
    f.keys(c.keys);
    EXPECT_EQ(f.v().selected_id, c.current) << c.what;
    EXPECT_EQ(f.v().selected_ids, c.selected) << c.what;
    EXPECT_EQ(f.v().selection_anchor, c.anchor) << c.what;
    EXPECT_EQ(f.v().list_state.logical_scroll_top(), top) << c.what;
  }
}

TEST(HistoryKeys, TheSearchBoxKeepsItsEditingKeysWhileDownMovesTheList) {
  Keys f;
  f.keys("ctrl-f");
  f.cx.simulate_input(*f.window, "ab");
  ASSERT_EQ(f.search().text, "ab");
  f.keys("home");
  EXPECT_EQ(f.search().caret(), 0u);
  EXPECT_EQ(f.v().selected_id, "id-0");
  f.keys("down");
  EXPECT_EQ(f.v().selected_id, "id-1");
  EXPECT_TRUE(f.v().focus_handle.is_focused(*f.window));  // a list move focuses the list
  // In the box, Ctrl+C and Ctrl+A act on the text, Delete edits it.
  f.keys("ctrl-f ctrl-a ctrl-c");
  EXPECT_EQ(f.v().selected_ids, ids({1}));
  EXPECT_EQ(f.count_calls("native_copy_items_request"), 0u);
  f.keys("end delete");
  EXPECT_EQ(f.search().text, "ab");
  EXPECT_TRUE(f.host->call_names().empty());
}

TEST(HistoryKeys, ListKeysRunTheItemCommandsOnTheSelection) {
  Keys f;
  f.select(1);
  f.keys("ctrl-c");
  EXPECT_EQ(f.count_calls("native_copy_items_request"), 1u);
  f.keys("ctrl-p");
  EXPECT_EQ(f.count_calls("clip.items.pin.toggle"), 1u);
  f.keys("ctrl-a");  // the pin queries again: select-all waits for that page
  EXPECT_EQ(f.v().selected_ids, ids({1}));
  f.settle();
  f.keys("ctrl-a");
  EXPECT_EQ(f.v().selected_ids, ids({0, 1, 2, 3, 4}));
  f.keys("ctrl-shift-a");  // not select-all: nothing changes
  EXPECT_EQ(f.v().selected_ids.size(), 5u);
  f.select(0);
  f.keys("shift-down shift-down delete");
  EXPECT_EQ(f.count_calls("clip.items.delete"), 3u);
}

TEST(HistoryKeys, DeleteWithNothingSelectedDoesNothing) {
  Keys f;
  f.update([](ClipboardPreview& p, Context<ClipboardPreview>&) {
    p.selected_id.clear();
    p.selected_ids.clear();
  });
  f.keys("delete");
  EXPECT_TRUE(f.host->call_names().empty());
}

TEST(HistoryKeys, OverlaysAndCompositionBlockTheListKeys) {
  const std::vector<std::function<void(Keys&)>> blockers = {
      [](Keys& f) { f.update([](ClipboardPreview& p, Context<ClipboardPreview>&) { p.fifo_preview_open = true; }); },
      [](Keys& f) { f.update([](ClipboardPreview& p, Context<ClipboardPreview>&) { p.history_actions_open = true; }); },
      [](Keys& f) { f.update([](ClipboardPreview& p, Context<ClipboardPreview>&) { p.list_settings_open = true; }); },
      [](Keys& f) { f.compose(); },
  };
  for (std::size_t i = 0; i < blockers.size(); ++i) {
    Keys f;
    f.select(2);
    blockers[i](f);
    f.keys("down up end delete ctrl-p ctrl-c");
    EXPECT_EQ(f.v().selected_id, "id-2") << i;
    EXPECT_TRUE(f.host->call_names().empty()) << i;
  }
  Keys f;
  f.compose();
  ASSERT_TRUE(f.window->dispatch_action_by_name("clip_preview::Close"));
  EXPECT_EQ(f.host->hide_calls, 0);
}

TEST(HistoryKeys, EnterPastesOnceAndNeverWhileComposing) {
  Keys f;
  f.select(3);
  f.key("enter", false);
  f.key("enter", true);
  f.key("enter", true);
  EXPECT_EQ(f.count_calls("paste_clip_item"), 1u);

  Keys g;
  g.compose();
  g.update([&](ClipboardPreview& p, Context<ClipboardPreview>&) { p.focus_handle.focus(*g.window); });
  g.keys("enter");
  EXPECT_TRUE(g.host->call_names().empty());
}

TEST(HistoryKeys, EnterInTheSearchBoxPastesAndEscapeHides) {
  Keys f;
  f.select(2);
  f.keys("ctrl-f enter");
  EXPECT_EQ(f.count_calls("paste_clip_item"), 1u);
  EXPECT_TRUE(f.v().focus_handle.is_focused(*f.window));
  f.keys("ctrl-f escape");
  EXPECT_EQ(f.host->hide_calls, 1);
  f.update([&](ClipboardPreview& p, Context<ClipboardPreview>&) { p.focus_handle.focus(*f.window); });
  f.keys("escape");  // on the list
  EXPECT_EQ(f.host->hide_calls, 2);
}

TEST(HistoryKeys, EscapeClosesTheTopmostOverlayFirst) {
  struct Case {
    std::string what;
    std::function<void(ClipboardPreview&)> open;
    std::string_view keystroke;
    std::function<bool(const ClipboardPreview&)> still_open;
    bool stays;
    int hides;
  };
  const std::vector<Case> cases = {
      {"process filter editor", [](ClipboardPreview& p) { p.process_filter_editor_open = true; }, "escape",
       [](const ClipboardPreview& p) { return p.process_filter_editor_open; }, false, 0},
      {"alt-escape leaves the editor", [](ClipboardPreview& p) { p.process_filter_editor_open = true; }, "alt-escape",
       [](const ClipboardPreview& p) { return p.process_filter_editor_open; }, true, 0},
      {"more categories, even with ctrl", [](ClipboardPreview& p) { p.more_categories_open = true; }, "ctrl-escape",
       [](const ClipboardPreview& p) { return p.more_categories_open; }, false, 0},
      {"list settings, form idle", [](ClipboardPreview& p) { p.list_settings_open = true; }, "escape",
       [](const ClipboardPreview& p) { return p.list_settings_open; }, false, 0},
      {"list settings, form busy",
       [](ClipboardPreview& p) {
         p.list_settings_open = true;
         p.neighbours.list_settings_can_close = [] { return false; };
       },
       "escape", [](const ClipboardPreview& p) { return p.list_settings_open; }, true, 0},
      {"date filter panel", [](ClipboardPreview& p) { p.filter_panel_open = true; }, "escape",
       [](const ClipboardPreview& p) { return p.filter_panel_open; }, true, 0},
      {"paste-queue preview takes it",
       [](ClipboardPreview& p) {
         p.fifo_preview_open = true;
         p.neighbours.fifo_key_down = [](const KeyDownEvent&) { return true; };
       },
       "escape", [](const ClipboardPreview& p) { return p.fifo_preview_open; }, true, 0},
      {"paste-queue preview passes it on",
       [](ClipboardPreview& p) {
         p.fifo_preview_open = true;
         p.more_categories_open = true;
         p.neighbours.fifo_key_down = [](const KeyDownEvent&) { return false; };
       },
       "escape", [](const ClipboardPreview& p) { return p.more_categories_open; }, false, 0},
      {"nothing open", [](ClipboardPreview&) {}, "escape", [](const ClipboardPreview&) { return false; }, false, 1},
  };
  for (const Case& c : cases) {
    Keys f;
    f.update([&](ClipboardPreview& p, Context<ClipboardPreview>&) { c.open(p); });
    f.keys(c.keystroke);
    EXPECT_EQ(c.still_open(f.v()), c.stays) << c.what;
    EXPECT_EQ(f.host->hide_calls, c.hides) << c.what;
  }
}

TEST(HistoryKeys, HistoryActionsPageTakesEscapeOnce) {
  Keys f;
  int escapes = 0;
  f.update([&](ClipboardPreview& p, Context<ClipboardPreview>&) {
    p.neighbours.history_actions_page_open = [] { return true; };
    p.neighbours.escape_history_actions = [&] { ++escapes; };
  });
  f.key("escape", false);
  f.key("escape", true);
  EXPECT_EQ(escapes, 1);
  EXPECT_EQ(f.host->hide_calls, 0);
}

TEST(HistoryKeys, TabGoesToTheFavouritesAndLeftRightStepTheTabsOnlyFromTheList) {
  Keys f;
  std::vector<std::string> routes;
  f.update([&](ClipboardPreview& p, Context<ClipboardPreview>&) {
    p.neighbours.open_view_route = [&](const std::string& r) { routes.push_back(r); };
  });
  f.keys("tab shift-tab ctrl-tab");
  EXPECT_EQ(routes, (std::vector<std::string>{"/favorites", "/favorites"}));

  const auto tabs = f.v().category_tabs;
  ASSERT_GE(tabs.size(), 3u);
  const std::string first = tabs.front().id;
  f.update([&](ClipboardPreview& p, Context<ClipboardPreview>&) { p.category_key = first; });
  f.keys("right");
  EXPECT_NE(f.v().category_key, first);
  f.keys("left");
  EXPECT_EQ(f.v().category_key, first);
  f.keys("left");
  EXPECT_EQ(f.v().category_key, tabs.back().id);  // wraps
  f.keys("right ctrl-f right");
  EXPECT_EQ(f.v().category_key, first);  // the search box keeps Right
}

TEST(HistoryKeys, SelectAllWaitsForTheFirstPage) {
  Keys f;
  f.update([](ClipboardPreview& p, Context<ClipboardPreview>& vcx) {
    run_history_search(p, kSearchDebounce, vcx);
    move_history_selection(p, 7, false, vcx);
  });
  EXPECT_EQ(f.v().selected_ids.size(), 1u);
  f.settle();
  f.keys("ctrl-a");
  EXPECT_EQ(f.v().selected_ids.size(), 5u);
}

TEST(HistoryKeys, HomeOnTheFirstRowStillScrollsToTheTop) {
  Keys f(300);
  f.update([](ClipboardPreview& p, Context<ClipboardPreview>&) { p.list_state.scroll_to({5, 3}); });
  ASSERT_EQ(f.v().selected_id, "id-0");
  f.keys("home");
  EXPECT_EQ(f.v().list_state.logical_scroll_top(), (ListOffset{0, 0}));
  EXPECT_EQ(f.v().selected_id, "id-0");
}

TEST(HistoryKeys, CategoryStepWithAnUnknownCurrentTab) {
  std::vector<CategoryTab> tabs(3);
  tabs[0].id = "a";
  tabs[1].id = "b";
  tabs[2].id = "c";
  EXPECT_EQ(step_category_tab(tabs, "zzz", true), "b");
  EXPECT_EQ(step_category_tab(tabs, "zzz", false), "c");
  EXPECT_EQ(step_category_tab(tabs, "c", true), "a");
  EXPECT_EQ(step_category_tab({}, "a", true), std::nullopt);
}

}  // namespace
}  // namespace vantrell::ui
