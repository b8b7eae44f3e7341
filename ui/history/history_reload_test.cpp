#include "ui/history/history_reload.h"

#include <gtest/gtest.h>

#include "ui/history/history_page.h"
#include "ui/history/history_view_fixture.h"
#include "ui/history/history_row_keys.h"

namespace vantrell::ui {
namespace {

using testing::numbered_items;
using testing::test_item;
using testing::ViewFixture;

TEST(PositionReconcile, RowKeysChangeWithContent) {
  std::vector<PreviewListRow> rows{{test_item("a"), "", std::nullopt}, {test_item("b"), "", std::nullopt}};
  auto before = history_row_keys(rows);
  rows[1].item.display_text = "changed";
  auto after = history_row_keys(rows);
  EXPECT_EQ(before[0], after[0]);
  EXPECT_NE(before[1], after[1]);
  EXPECT_TRUE(after[1].starts_with("b"));
}

void repeat_search(ViewFixture& f) {
  f.update([](ClipboardPreview& v, Context<ClipboardPreview>& cx) { run_history_search(v, Nanos::zero(), cx); });
}

std::vector<ClipboardItemDto> with_new_top(std::size_t count) {
  auto items = numbered_items(count);
  items.insert(items.begin(), test_item("new"));
  return items;
}

TEST(HistoryReload, NewTopItemKeepsThePixelPositionWhenScrolled) {
  ViewFixture f;
  f.settle();
  f.update([](ClipboardPreview& v, Context<ClipboardPreview>&) { v.list_state.scroll_to({5, 10}); });
  const auto measured = f.v().list_state.item_height(5);
  f.host->set_items(with_new_top(300));
  repeat_search(f);
  EXPECT_EQ(f.v().list_state.logical_scroll_top(), (ListOffset{6, 10}));
  EXPECT_EQ(f.v().rows().front().item.id, "new");
  EXPECT_EQ(f.v().list_state.item_count(), 100u);
  // One splice at the top: the rows below keep their measured heights.
  EXPECT_EQ(f.v().list_state.item_height(6), measured);
  EXPECT_FALSE(f.v().list_state.item_height(0));
  EXPECT_EQ(f.v().selected_id, "id-0");  // kept
}

TEST(HistoryReload, ListAtItsTopShowsTheNewRow) {
  ViewFixture f;
  f.settle();
  f.host->set_items(with_new_top(300));
  repeat_search(f);
  EXPECT_EQ(f.v().list_state.logical_scroll_top(), (ListOffset{0, 0}));
  EXPECT_FALSE(f.v().return_top_visible);
}

TEST(HistoryReload, DeletedAnchorAndSelectedRowsMoveToTheNextSurvivor) {
  ViewFixture f;
  f.settle();
  f.update([](ClipboardPreview& v, Context<ClipboardPreview>&) {
    v.list_state.scroll_to({5, 10});
    v.selected_id = "id-7";
    v.selected_ids = {"id-7", "id-8"};
    v.selection_anchor = 7;
  });
  auto items = numbered_items(300);
  items.erase(items.begin() + 5);  // id-5
  items.erase(items.begin() + 6);  // id-7
  f.host->set_items(items);
  repeat_search(f);
  EXPECT_EQ(f.v().list_state.logical_scroll_top(), (ListOffset{5, 0}));  // id-6
  EXPECT_EQ(f.v().selected_id, "id-8");
  EXPECT_EQ(f.v().selected_ids, (std::vector<std::string>{"id-8"}));
  EXPECT_FALSE(f.v().selection_anchor);  // its row is gone
}

TEST(HistoryReload, RepeatWithNothingSelectedAndEmptyAnswers) {
  ViewFixture f;
  f.settle();
  f.update([](ClipboardPreview& v, Context<ClipboardPreview>&) {
    v.selected_id.clear();
    v.selected_ids.clear();
  });
  auto items = numbered_items(300);
  items.erase(items.begin());
  f.host->set_items(items);
  repeat_search(f);
  EXPECT_EQ(f.v().selected_id, "id-1");
  EXPECT_EQ(f.v().selected_ids, (std::vector<std::string>{"id-1"}));

  f.update([](ClipboardPreview& v, Context<ClipboardPreview>&) { v.list_state.scroll_to({3, 2}); });
  f.host->set_items({});
  repeat_search(f);
  EXPECT_TRUE(f.v().selected_id.empty());
  EXPECT_TRUE(f.v().selected_ids.empty());
  EXPECT_EQ(f.v().list_state.logical_scroll_top(), (ListOffset{0, 0}));
}

TEST(HistoryReload, NewQueryStartsAtTheTopWithACurrentRow) {
  ViewFixture f;
  f.settle();
  f.update([](ClipboardPreview& v, Context<ClipboardPreview>& cx) {
    v.list_state.scroll_to({5, 10});
    v.selected_id = "id-5";
    v.query_text = "id-1";
    run_history_search(v, Nanos::zero(), cx);
  });
  EXPECT_EQ(f.v().list_state.logical_scroll_top(), (ListOffset{0, 0}));
  EXPECT_EQ(f.v().selected_id, "id-1");
  // The previous row stays current when the answer holds it.
  f.update([](ClipboardPreview& v, Context<ClipboardPreview>& cx) {
    v.selected_id = "id-12";
    v.selected_ids = {"id-12"};
    v.query_text = "id-";
    run_history_search(v, Nanos::zero(), cx);
  });
  EXPECT_EQ(f.v().selected_id, "id-12");
}

TEST(HistoryReload, AnErrorAnswerChangesNothingButTheStatus) {
  ViewFixture f;
  f.settle();
  f.update([](ClipboardPreview& v, Context<ClipboardPreview>&) {
    v.list_state.scroll_to({5, 10});
    v.selected_id = "id-7";
  });
  const auto rows = f.v().rows();
  f.host->answer = [](const testing::PageRequest&) -> Result<ListResponse> { return fail(Error::other("boom")); };
  repeat_search(f);
  EXPECT_EQ(f.v().rows(), rows);
  EXPECT_EQ(f.v().selected_id, "id-7");
  EXPECT_EQ(f.v().list_state.logical_scroll_top(), (ListOffset{5, 10}));
  EXPECT_EQ(f.v().status_text, "boom");
}

TEST(HistoryReload, BackToTopFlagAtFourPixels) {
  ListState list(10);
  list.scroll_to({0, 4.0f});
  EXPECT_FALSE(list_away_from_top(list));
  list.scroll_to({0, 4.01f});
  EXPECT_TRUE(list_away_from_top(list));
  list.scroll_to({1, 0});
  EXPECT_TRUE(list_away_from_top(list));
}

}  // namespace
}  // namespace vantrell::ui
