// Deleting items and taking their rows out of the loaded list, against the
// fake host.
#include "ui/history/history_removal.h"

#include <gtest/gtest.h>

#include "core/json/json_writer.h"
#include "ui/history/history_item_command.h"
#include "ui/history/history_page.h"
#include "ui/history/history_row_keys.h"
#include "ui/history/history_view_fixture.h"

namespace vantrell::ui {
namespace {

using testing::page_of;
using testing::ViewFixture;

std::vector<std::string> ids(std::initializer_list<int> rows) {
  std::vector<std::string> out;
  for (int r : rows) out.push_back("id-" + std::to_string(r));
  return out;
}

struct Removal : ViewFixture {
  explicit Removal(std::size_t items = 6) : ViewFixture(items) {
    settle();
    host->clear_calls();
    host->clear_requests();
  }
  void start_delete(std::vector<std::string> list) {
    view.update(cx.app(), [&](ClipboardPreview& p, Context<ClipboardPreview>& vcx) { delete_history_items(p, list, vcx); });
  }
  void remove(std::set<std::string> list, bool allow_local = true) {
    update([&](ClipboardPreview& p, Context<ClipboardPreview>& vcx) { remove_history_rows(p, list, allow_local, vcx); });
  }
  void allow_local() {
    update([](ClipboardPreview& p, Context<ClipboardPreview>&) { p.local_removal_allowed = true; });
  }
  std::vector<std::string> rows() { return row_ids(v().rows()); }
  std::vector<std::string> deletes() {
    std::vector<std::string> out;
    for (const auto& c : host->calls()) {
      if (c.name == "clip.items.delete") out.push_back(*c.params.find("id")->as_string());
    }
    return out;
  }
};

void fail_on(Removal& f, std::string id) {
  f.host->reply = [id](const std::string& name, const json::Value& params) -> Result<json::Value> {
    if (name == "clip.items.delete" && *params.find("id")->as_string() == id) return fail(Error::other("cannot delete " + id));
    return json::Value(json::Object());
  };
}

TEST(DeleteHistoryItems, EachIdIsSentOnceAndEmptyIdsNever) {
  Removal f;
  f.start_delete({"", "id-1"});
  f.start_delete({"id-1"});
  f.cx.run_until_parked();
  EXPECT_EQ(f.deletes(), ids({1}));
  EXPECT_EQ(f.rows(), ids({0, 2, 3, 4, 5}));
  EXPECT_TRUE(f.v().pending_deletions.empty());
  EXPECT_TRUE(f.host->requests().empty());  // trimmed in place
}

TEST(DeleteHistoryItems, AFailureOnTheSecondOfThreeRemovesTheFirstOnly) {
  Removal f;
  fail_on(f, "id-2");
  f.start_delete(ids({1, 2, 3}));
  f.cx.run_until_parked();
  EXPECT_EQ(f.deletes(), ids({1, 2}));
  EXPECT_EQ(f.rows(), ids({0, 2, 3, 4, 5}));
  EXPECT_EQ(f.v().status_text, "cannot delete id-2");
}

TEST(DeleteHistoryItems, OfTwoDeletionsTheErrorLineBelongsToTheSecond) {
  Removal f;
  fail_on(f, "id-1");
  f.start_delete(ids({1}));
  f.start_delete(ids({2}));
  f.cx.run_until_parked();
  EXPECT_EQ(f.rows(), ids({0, 1, 3, 4, 5}));
  EXPECT_FALSE(f.v().status_text);

  Removal g;
  fail_on(g, "id-2");
  g.start_delete(ids({1}));
  g.start_delete(ids({2}));
  g.cx.run_until_parked();
  EXPECT_EQ(g.v().status_text, "cannot delete id-2");
}

TEST(DeleteHistoryItems, TheFavouritesPageKeepsTheErrorLineButRowsStillGo) {
  Removal f;
  fail_on(f, "id-1");
  f.start_delete(ids({0, 1}));
  f.view.update(f.cx.app(), [](ClipboardPreview& p, Context<ClipboardPreview>&) { p.favorites_tab_active = true; });
  f.cx.run_until_parked();
  EXPECT_EQ(f.rows(), ids({1, 2, 3, 4, 5}));
  EXPECT_FALSE(f.v().status_text);
}

TEST(DeleteHistoryItems, WhileAQueryLoadsTheRowsGoThroughAFreshQuery) {
  Removal f;
  f.view.update(f.cx.app(), [](ClipboardPreview& p, Context<ClipboardPreview>& vcx) {
    run_history_search(p, kSearchDebounce, vcx);
    delete_history_items(p, {"id-2"}, vcx);
    EXPECT_FALSE(p.local_removal_allowed);
  });
  f.host->set_items([] {
    auto items = testing::numbered_items(6);
    items.erase(items.begin() + 2);
    return items;
  }());
  f.settle();
  EXPECT_EQ(f.rows(), ids({0, 1, 3, 4, 5}));
  EXPECT_GE(f.host->requests().size(), 1u);
}

TEST(RemoveHistoryRows, KeepsFocusSelectionAndAnchorOnSurvivors) {
  struct Case {
    std::string what;
    std::string current;
    std::vector<std::string> selected;
    std::optional<std::size_t> anchor;
    std::set<std::string> removed;
    std::string want_current;
    std::vector<std::string> want_selected;
    std::optional<std::size_t> want_anchor;
  };
  const std::vector<Case> cases = {
      {"focused row removed", "id-2", ids({2}), 2, {"id-2"}, "id-3", ids({3}), std::nullopt},
      {"last row removed", "id-5", ids({5}), 5, {"id-5"}, "id-4", ids({4}), std::nullopt},
      {"part of a selection", "id-2", ids({1, 2, 3}), 1, {"id-2"}, "id-3", ids({1, 3}), 1},
      {"focus falls outside the selection", "id-3", ids({1, 3}), 1, {"id-3"}, "id-1", ids({1}), 1},
      {"anchor row shifts", "id-4", ids({4}), 4, {"id-0"}, "id-4", ids({4}), 3},
      {"nothing focused", "", {}, std::nullopt, {"id-0"}, "id-1", ids({1}), std::nullopt},
      {"every row removed", "id-0", ids({0}), 0, {"id-0", "id-1", "id-2", "id-3", "id-4", "id-5"}, "", {},
       std::nullopt},
  };
  for (const Case& c : cases) {
    Removal f;
    f.allow_local();
    f.update([&](ClipboardPreview& p, Context<ClipboardPreview>&) {
      p.selected_id = c.current;
      p.selected_ids = c.selected;
      p.selection_anchor = c.anchor;
    });
    f.remove(c.removed);
    EXPECT_EQ(f.v().selected_id, c.want_current) << c.what;
    EXPECT_EQ(f.v().selected_ids, c.want_selected) << c.what;
    EXPECT_EQ(f.v().selection_anchor, c.want_anchor) << c.what;
    EXPECT_TRUE(f.host->requests().empty()) << c.what;
  }
}

TEST(RemoveHistoryRows, TheSameIdTwiceChangesTheListOnceAndUnloadedIdsQueryAgain) {
  Removal f;
  f.allow_local();
  f.remove({"id-1"});
  const std::uint64_t generation = f.v().rows_generation;
  f.remove({"id-1"});
  EXPECT_EQ(f.v().rows_generation, generation);
  EXPECT_EQ(f.rows(), ids({0, 2, 3, 4, 5}));
  EXPECT_TRUE(f.host->requests().empty());

  f.allow_local();
  f.remove({"id-3", "elsewhere"});
  f.cx.run_until_parked();
  EXPECT_EQ(f.host->requests().size(), 1u);  // a fresh query from the top
  EXPECT_EQ(f.host->requests()[0].skip, 0u);
}

TEST(RemoveHistoryRows, WithoutPermissionOrWhileLoadingItNeverAppliesInPlace) {
  Removal f;  // no delete allowed it in place
  f.remove({"id-0"});
  f.cx.run_until_parked();
  EXPECT_EQ(f.host->requests().size(), 1u);

  Removal g;
  g.allow_local();
  g.update([](ClipboardPreview& p, Context<ClipboardPreview>& vcx) {
    run_history_search(p, kSearchDebounce, vcx);
    p.local_removal_allowed = true;
  });
  g.remove({"id-0"});
  g.settle();
  EXPECT_EQ(g.host->requests().size(), 1u);  // the re-query took the search's place
}

TEST(RemoveHistoryRows, TrimsThePagingNumbersAndRefills) {
  Removal f(30);
  f.update([](ClipboardPreview& p, Context<ClipboardPreview>& vcx) {
    // 10 rows loaded of 30.
    p.page = page_of(testing::numbered_items(30), 0, 10);
    p.list_state.reset(10);
    p.local_removal_allowed = true;
    remove_history_rows(p, {"id-1", "id-2", "id-3"}, true, vcx);
    EXPECT_EQ(p.page.total, 27u);
    EXPECT_EQ(p.page.next_skip, 7u);
    EXPECT_TRUE(p.page.has_more);
    EXPECT_EQ(p.load_target, 10u);
  });
  ASSERT_FALSE(f.host->requests().empty());
  EXPECT_EQ(f.host->requests()[0].skip, 7u);
  EXPECT_EQ(f.host->requests()[0].take, 3u);
}

TEST(RemoveHistoryRows, RowsAboveTheTopKeepTheSameContentInView) {
  Removal f(300);
  f.update([](ClipboardPreview& p, Context<ClipboardPreview>&) {
    p.local_removal_allowed = true;
    p.list_state.scroll_to({10, 5});
  });
  f.remove({"id-2", "id-3"});
  const ListOffset top = f.v().list_state.logical_scroll_top();
  EXPECT_EQ(top.item_ix, 8u);
  EXPECT_FLOAT_EQ(top.offset_in_item, 5);
  EXPECT_EQ(f.v().rows()[top.item_ix].item.id, "id-10");
}

}  // namespace
}  // namespace vantrell::ui

namespace vantrell::ui {
namespace {

TEST(RemoveHistoryRows, TheMemoryForgetsAfter512FurtherRemovals) {
  Removal f;
  f.allow_local();
  f.remove({"id-0"});
  auto items = testing::numbered_items(6);
  items.erase(items.begin());
  f.host->set_items(items);  // the item is gone from the store too
  std::set<std::string> others;
  for (int i = 0; i < 511; ++i) others.insert("gone-" + std::to_string(i));
  f.remove(others);
  f.settle();
  std::uint64_t generation = f.v().rows_generation;
  f.remove({"id-0"});  // still remembered: nothing happens
  EXPECT_EQ(f.v().rows_generation, generation);
  f.remove({"gone-last"});
  f.settle();
  generation = f.v().rows_generation;
  f.remove({"id-0"});  // forgotten: it acts again
  EXPECT_NE(f.v().rows_generation, generation);
}

}  // namespace
}  // namespace vantrell::ui
