#include "ui/history/history_page.h"

#include <gtest/gtest.h>

#include "ui/framework/test_app.h"
#include "ui/history/history_reload.h"
#include "ui/history/history_test_support.h"
#include "ui/history/history_view_fixture.h"

namespace vantrell::ui {
namespace {

using namespace std::chrono_literals;
using testing::FakeHistoryHost;
using testing::FakePreviewFixture;
using testing::numbered_items;
using testing::page_of;
using testing::PageRequest;
using testing::ViewFixture;
using testing::builtin_tokens;

std::vector<std::uint64_t> takes(const std::vector<PageRequest>& requests) {
  std::vector<std::uint64_t> out;
  for (const auto& r : requests) out.push_back(r.take);
  return out;
}

// ---- load_history_range ----------------------------------------------------

TEST(HistoryRange, AtMost500IsOneRequestAndLargerRangesArePaged) {
  auto host = std::make_shared<FakeHistoryHost>();
  host->set_items(numbered_items(5000));
  HistorySource source = std::shared_ptr<HistoryHost>(host);

  auto page = load_history_range(source, {}, "", 0, 250);
  ASSERT_TRUE(page);
  EXPECT_EQ(takes(host->requests()), (std::vector<std::uint64_t>{250}));
  EXPECT_EQ(page->items.size(), 250u);

  host->clear_requests();
  page = load_history_range(source, {}, "", 0, 1200);
  ASSERT_TRUE(page);
  EXPECT_EQ(takes(host->requests()), (std::vector<std::uint64_t>{500, 500, 200}));
  EXPECT_EQ(page->items.size(), 1200u);
  EXPECT_EQ(page->items[1199].item.id, "id-1199");
  EXPECT_EQ(page->take, 1200u);
  EXPECT_EQ(page->next_skip, 1200u);
  EXPECT_TRUE(page->has_more);
}

// Items are added at the top between requests: request i sees the list
// shifted down by shifts[i] rows, so its page repeats rows already fetched.
std::function<Result<ListResponse>(const PageRequest&)> shifting(std::vector<ClipboardItemDto> items,
                                                                 std::vector<std::uint64_t> shifts) {
  auto calls = std::make_shared<std::size_t>(0);
  return [items = std::move(items), shifts, calls](const PageRequest& r) -> Result<ListResponse> {
    const std::uint64_t shift = shifts[std::min(*calls, shifts.size() - 1)];
    ++*calls;
    ListResponse page = page_of(items, r.skip > shift ? r.skip - shift : 0, r.take);
    page.next_skip = r.skip + page.items.size();
    page.has_more = page.next_skip < items.size();
    return page;
  };
}

TEST(HistoryRange, DuplicatesCostFurtherRequestsUntilTheBudgetEnds) {
  auto host = std::make_shared<FakeHistoryHost>();
  HistorySource source = std::shared_ptr<HistoryHost>(host);
  // 1,200 rows: 500, then 450 and 200 new rows, and a fourth request fills
  // the 50 rows the duplicates took.
  host->answer = shifting(numbered_items(5000), {0, 50, 100});
  auto page = load_history_range(source, {}, "", 0, 1200);
  ASSERT_TRUE(page) << page.error().message;
  EXPECT_EQ(takes(host->requests()), (std::vector<std::uint64_t>{500, 500, 250, 50}));
  EXPECT_EQ(page->items.size(), 1200u);
  EXPECT_EQ(page->items.back().item.id, "id-1199");

  // Every further page repeats what was fetched: the fifth request is refused.
  host->clear_requests();
  host->answer = shifting(numbered_items(5000), {0, 500, 1000, 1500});
  page = load_history_range(source, {}, "", 0, 1200);
  ASSERT_FALSE(page);
  EXPECT_EQ(page.error().message, "Clipboard list changed repeatedly during refresh.");
  EXPECT_EQ(host->requests().size(), 4u);
}

TEST(HistoryRange, PagingThatDoesNotAdvanceAndErrorsEndTheRange) {
  auto host = std::make_shared<FakeHistoryHost>();
  HistorySource source = std::shared_ptr<HistoryHost>(host);
  host->answer = [](const PageRequest& r) -> Result<ListResponse> {
    ListResponse page = page_of(numbered_items(2000), r.skip, r.take);
    page.next_skip = r.skip;  // stuck
    return page;
  };
  auto page = load_history_range(source, {}, "", 0, 800);
  ASSERT_FALSE(page);
  EXPECT_EQ(page.error().message, "Clipboard list paging did not advance.");

  host->answer = [](const PageRequest& r) -> Result<ListResponse> {
    if (r.skip > 0) return fail(Error::other("WRITE_CONFLICT: busy"));
    return page_of(numbered_items(2000), r.skip, r.take);
  };
  page = load_history_range(source, {}, "", 0, 800);
  ASSERT_FALSE(page);
  EXPECT_EQ(page.error().message, "WRITE_CONFLICT: busy");
}

// ---- the view against the fake host ---------------------------------------

TEST(HistoryView, LiveConstructionSearchesAfterTheDebounce) {
  HistoryViewOptions options;
  options.initial_query = "id-1";
  ViewFixture f(300, options);
  EXPECT_TRUE(f.host->view_attached);
  ASSERT_FALSE(f.host->search_active.empty());
  EXPECT_TRUE(f.host->search_active.front());
  EXPECT_EQ(f.v().search_input.read(f.cx.app()).text, "id-1");
  EXPECT_TRUE(f.host->requests().empty());
  EXPECT_TRUE(f.v().rows().empty());
  EXPECT_EQ(f.v().page.take, 100u);

  f.cx.advance_clock(69ms);
  EXPECT_TRUE(f.host->requests().empty());
  f.cx.advance_clock(1ms);
  f.cx.run_until_parked();
  ASSERT_EQ(f.host->requests().size(), 1u);
  EXPECT_EQ(f.host->requests()[0], (PageRequest{"all", "id-1", 0, 100}));
  EXPECT_EQ(f.v().rows().size(), 100u);  // id-1, id-10.., id-100..
  EXPECT_EQ(f.v().selected_id, "id-1");
  EXPECT_FALSE(f.v().loading);
  EXPECT_EQ(f.v().applied_generation, f.v().query_generation);
}

TEST(HistoryView, ABurstOfEditsCostsOneRequest) {
  ViewFixture f;
  f.settle();
  f.host->clear_requests();
  for (const char* q : {"i", "id", "id-2"}) {
    f.update([&](ClipboardPreview& v, Context<ClipboardPreview>& cx) {
      v.query_text = q;
      run_history_search(v, kSearchDebounce, cx);
    });
    f.cx.advance_clock(30ms);
  }
  f.settle();
  ASSERT_EQ(f.host->requests().size(), 1u);
  EXPECT_EQ(f.host->requests()[0].query, "id-2");
}

TEST(HistoryView, RepeatedQueryAsksForTheLoadedRows) {
  ViewFixture f(1000);
  f.settle();
  // Grow to 250 rows with a load target, then repeat the query.
  f.update([](ClipboardPreview& v, Context<ClipboardPreview>& cx) {
    v.load_target = 250;
    load_more_history_rows(v, cx);
  });
  EXPECT_EQ(f.v().rows().size(), 250u);
  EXPECT_FALSE(f.v().load_target);  // reached
  f.host->clear_requests();
  f.update([](ClipboardPreview& v, Context<ClipboardPreview>& cx) { run_history_search(v, Nanos::zero(), cx); });
  EXPECT_TRUE(f.v().refreshing_in_place || !f.v().loading);
  EXPECT_EQ(takes(f.host->requests()), (std::vector<std::uint64_t>{250}));

  // Fewer than 100 loaded: still 100.
  f.update([](ClipboardPreview& v, Context<ClipboardPreview>& cx) {
    v.query_text = "id-9";
    run_history_search(v, Nanos::zero(), cx);
  });
  f.host->clear_requests();
  f.update([](ClipboardPreview& v, Context<ClipboardPreview>& cx) { run_history_search(v, Nanos::zero(), cx); });
  EXPECT_EQ(takes(f.host->requests()), (std::vector<std::uint64_t>{100}));
}

TEST(HistoryView, LoadMoreNearTheEndOnly) {
  ViewFixture f;
  f.settle();
  ASSERT_EQ(f.v().rows().size(), 100u);
  f.host->clear_requests();
  // Last visible row 78: 79 + 20 < 100.
  f.update([](ClipboardPreview& v, Context<ClipboardPreview>& cx) { on_history_list_scroll(v, {60, 79, 100, true}, cx); });
  EXPECT_TRUE(f.host->requests().empty());
  // Last visible row 79: 80 + 20 >= 100.
  f.update([](ClipboardPreview& v, Context<ClipboardPreview>& cx) { on_history_list_scroll(v, {61, 80, 100, true}, cx); });
  ASSERT_EQ(f.host->requests().size(), 1u);
  EXPECT_EQ(f.host->requests()[0], (PageRequest{"all", "", 100, 100}));
  EXPECT_EQ(f.v().rows().size(), 200u);
  EXPECT_EQ(f.v().list_state.item_count(), 200u);

  // While a delete is unconfirmed nothing loads.
  f.host->clear_requests();
  f.update([](ClipboardPreview& v, Context<ClipboardPreview>& cx) {
    v.pending_deletions.insert("id-3");
    on_history_list_scroll(v, {190, 200, 200, true}, cx);
  });
  EXPECT_TRUE(f.host->requests().empty());
}

TEST(HistoryView, LoadTargetAsksForTheMissingRows) {
  ViewFixture f(120);
  f.settle();
  f.host->clear_requests();
  f.update([](ClipboardPreview& v, Context<ClipboardPreview>& cx) {
    v.load_target = 150;
    load_more_history_rows(v, cx);
  });
  EXPECT_EQ(takes(f.host->requests()), (std::vector<std::uint64_t>{20}));
  EXPECT_EQ(f.v().rows().size(), 120u);
  EXPECT_FALSE(f.v().page.has_more);
  EXPECT_FALSE(f.v().load_target);
}

TEST(HistoryView, RepeatedIdsAppendOnlyNewRowsButUpdatePaging) {
  ViewFixture f;
  f.settle();
  f.update([](ClipboardPreview& v, Context<ClipboardPreview>& cx) {
    ListResponse again = page_of(numbered_items(300), 0, 100);
    again.total = 999;
    again.next_skip = 200;
    apply_more_rows(v, std::move(again), v.query_generation, cx);
  });
  EXPECT_EQ(f.v().rows().size(), 100u);
  EXPECT_EQ(f.v().page.total, 999u);
  EXPECT_EQ(f.v().page.next_skip, 200u);
}

TEST(HistoryView, StaleAnswersChangeNothing) {
  ViewFixture f;
  f.settle();
  const auto before = f.v().rows().size();
  const auto frames = f.window->frame_count();
  f.update([](ClipboardPreview& v, Context<ClipboardPreview>& cx) {
    const std::uint64_t old = v.query_generation;
    ++v.query_generation;  // a newer search began
    apply_more_rows(v, page_of(numbered_items(300, "x-"), 0, 100), old, cx);
    apply_history_reload(v, HistoryReloadInputs{fail(Error::other("late error")), old, false, std::nullopt, {}, {}}, cx);
    apply_history_reload(v, HistoryReloadInputs{page_of(numbered_items(5, "y-"), 0, 5), old, false, std::nullopt, {}, {}},
                         cx);
  });
  EXPECT_EQ(f.v().rows().size(), before);
  EXPECT_FALSE(f.v().status_text);
  EXPECT_EQ(f.window->frame_count(), frames);
}

TEST(HistoryView, FailedSearchKeepsRowsAndBlocksLoadMore) {
  ViewFixture f;
  f.settle();
  f.host->answer = [](const PageRequest&) -> Result<ListResponse> { return fail(Error::other("Native host is shutting down.")); };
  f.update([](ClipboardPreview& v, Context<ClipboardPreview>& cx) {
    v.query_text = "x";
    run_history_search(v, Nanos::zero(), cx);
  });
  EXPECT_EQ(f.v().rows().size(), 100u);
  EXPECT_EQ(f.v().status_text, "Native host is shutting down.");
  EXPECT_FALSE(f.v().loading);
  EXPECT_FALSE(load_more_page_size(f.v()));
  // The next success clears the message it found.
  f.host->answer = nullptr;
  f.update([](ClipboardPreview& v, Context<ClipboardPreview>& cx) { run_history_search(v, Nanos::zero(), cx); });
  EXPECT_FALSE(f.v().status_text);
}

// ---- the design fixture ------------------------------------------------------

TEST(HistoryView, DesignPreviewLoadsTheFixtureOnce) {
  TestAppContext cx;
  auto fixture = std::make_shared<FakePreviewFixture>();
  fixture->items = numbered_items(5);
  fixture->selected = "id-3";
  HistoryViewOptions options;
  options.category_key = "top";
  Entity<ClipboardPreview> view;
  cx.open_window<ClipboardPreview>({}, [&](Window& w, App& app) {
    view = new_history_view(app, w, builtin_tokens(), std::shared_ptr<const PreviewFixture>(fixture), options);
    return view;
  });
  const ClipboardPreview& v = view.read(cx.app());
  ASSERT_EQ(fixture->requests.size(), 1u);
  EXPECT_EQ(fixture->requests[0], (PageRequest{"top", "", 0, 1000}));
  EXPECT_EQ(v.category_key, "top");
  EXPECT_EQ(v.selected_id, "id-3");
  EXPECT_EQ(v.selected_ids, (std::vector<std::string>{"id-3"}));
  EXPECT_EQ(v.rows().size(), 5u);
  // Later searches on the fixture ask for 1000 rows whether or not they repeat.
  view.update(cx.app(), [](ClipboardPreview& p, Context<ClipboardPreview>& vcx) { run_history_search(p, Nanos::zero(), vcx); });
  cx.run_until_parked();
  view.update(cx.app(), [](ClipboardPreview& p, Context<ClipboardPreview>& vcx) { run_history_search(p, Nanos::zero(), vcx); });
  cx.run_until_parked();
  ASSERT_EQ(fixture->requests.size(), 3u);
  EXPECT_EQ(fixture->requests[2].take, 1000u);
}

TEST(HistoryView, DesignPreviewWithoutTheSelectedRow) {
  TestAppContext cx;
  auto fixture = std::make_shared<FakePreviewFixture>();
  fixture->items = numbered_items(2);
  fixture->selected = "gone";
  Entity<ClipboardPreview> view;
  cx.open_window<ClipboardPreview>({}, [&](Window& w, App& app) {
    view = new_history_view(app, w, builtin_tokens(), std::shared_ptr<const PreviewFixture>(fixture), {});
    return view;
  });
  EXPECT_EQ(view.read(cx.app()).selected_id, "id-0");
  fixture->items.clear();
  Entity<ClipboardPreview> empty;
  cx.open_window<ClipboardPreview>({}, [&](Window& w, App& app) {
    empty = new_history_view(app, w, builtin_tokens(), std::shared_ptr<const PreviewFixture>(fixture), {});
    return empty;
  });
  EXPECT_TRUE(empty.read(cx.app()).selected_id.empty());
  EXPECT_TRUE(empty.read(cx.app()).selected_ids.empty());
}

}  // namespace
}  // namespace vantrell::ui
