#include "core/search/host/launcher_search.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "core/json/json_reader.h"
#include "core/search/host/launcher_host_fixture.h"

namespace vantrell::search {
namespace {

using testing::LauncherHost;

struct Outcome {
  LauncherRunResult result;
  std::vector<LauncherSearchSnapshot> snapshots;

  const LauncherSearchPage& page() const { return std::get<LauncherSearchPage>(result); }
};

Outcome search(LauncherHost& h, std::string_view query, LauncherSearchScope scope, std::uint64_t skip = 0) {
  Outcome out;
  out.result = search_launcher_page(h.host(), query, scope, skip, LauncherCancelToken{}, system_clock().steady_now(),
                                    [&](const LauncherSearchSnapshot& s) { out.snapshots.push_back(s); });
  return out;
}

std::vector<std::string> row_ids(const LauncherSearchPage& page) {
  std::vector<std::string> ids;
  for (const auto& r : page.rows) ids.push_back(r.id);
  return ids;
}

TEST(LauncherSearch, SkipBeyondFiveThousandIsRefused) {
  LauncherHost h;
  EXPECT_TRUE(std::holds_alternative<LauncherSearchPage>(search(h, "x", LauncherSearchScope::History, 5000).result));
  const auto refused = search(h, "x", LauncherSearchScope::History, 5001);
  ASSERT_TRUE(std::holds_alternative<std::string>(refused.result));
  EXPECT_EQ(std::get<std::string>(refused.result), "搜索页码超出范围，请缩小搜索条件。");
  EXPECT_TRUE(refused.snapshots.empty());
}

TEST(LauncherSearch, EmptyQueryShowsFourFavouritesThenHistoryAndTheConnectionStatus) {
  LauncherHost h;
  h.add_favorites({h.favorite("folder", "Folder", "", 9000, std::nullopt, true)});
  for (int i = 0; i < 6; ++i) h.add_favorites({h.favorite("f" + std::to_string(i), "fav", "b", 1000 + i)});
  const std::string old_item = h.add_history("older", 2000);
  const std::string new_item = h.add_history("newer", 3000);
  const auto out = search(h, "", LauncherSearchScope::All);
  const auto& page = out.page();
  EXPECT_EQ(row_ids(page), (std::vector<std::string>{"f5", "f4", "f3", "f2", new_item, old_item}));
  EXPECT_EQ(h.link().calls.load(), 0);
  ASSERT_FALSE(page.statuses.empty());
  EXPECT_EQ(page.statuses.back(), source_status(kSourceActions, "Tovrask 未连接"));
  // The final snapshot carries the page.
  ASSERT_FALSE(out.snapshots.empty());
  EXPECT_TRUE(out.snapshots.back().final);
  EXPECT_EQ(out.snapshots.back().page, page);

  h.link().connected = true;
  EXPECT_EQ(search(h, "", LauncherSearchScope::All).page().statuses.back(), source_status(kSourceActions, std::nullopt));
}

TEST(LauncherSearch, ActionsScopeNeverTouchesTheStore) {
  LauncherHost h;
  h.add_history("x", 1);
  h.link().connected = true;
  h.link().answer = [](const json::Value&) {
    return json::json_from_slice(R"({"Items":[{"Id":"a1","Title":"Act","Score":5}],"Total":1,"HasMore":false})").value();
  };
  const std::uint64_t reads = launcher_store_reads();
  const auto out = search(h, "act", LauncherSearchScope::Actions);
  EXPECT_EQ(launcher_store_reads(), reads);
  EXPECT_FALSE(h.part().cache->contents.valid);
  EXPECT_EQ(row_ids(out.page()), (std::vector<std::string>{"a1"}));
  EXPECT_EQ(out.page().statuses, (std::vector<LauncherSourceStatus>{source_status(kSourceActions, std::nullopt)}));
}

TEST(LauncherSearch, FolderContexts) {
  LauncherHost h;
  h.add_favorites({h.favorite("A", "Alpha", "", 1, std::nullopt, true), h.favorite("B", "Beta", "", 1, "A", true),
                   h.favorite("deep", "needle deep", "", 1, "B"), h.favorite("root", "needle root", "", 1)});
  const auto page = search(h, "needle", LauncherSearchScope::Favorites).page();
  ASSERT_EQ(page.rows.size(), 2u);
  for (const auto& row : page.rows) EXPECT_EQ(row.context, row.id == "deep" ? "Alpha / Beta" : "收藏");
}

TEST(LauncherSearch, RepeatedQueryReadsNothingAndAWriteEmptiesTheCache) {
  LauncherHost h;
  h.add_favorites({h.favorite("f", "needle fav", "", 1)});
  h.add_history("needle item", 5);
  const auto first = search(h, "needle", LauncherSearchScope::All).page();
  const std::uint64_t reads = launcher_store_reads();
  const auto again = search(h, "needle", LauncherSearchScope::All).page();
  EXPECT_EQ(launcher_store_reads(), reads);
  EXPECT_EQ(first, again);
  // Typing on reuses the candidates and details without reading either.
  (void)search(h, "needl", LauncherSearchScope::All);
  EXPECT_EQ(launcher_store_reads(), reads);

  h.add_history("needle second", 9);
  const auto after = search(h, "needle", LauncherSearchScope::All).page();
  EXPECT_GT(launcher_store_reads(), reads);
  EXPECT_EQ(after.rows.size(), 3u);
}

TEST(LauncherSearch, CacheLimitsKeepResultsButReadAgain) {
  struct Case {
    const char* name;
    std::size_t count;
    std::size_t body_bytes;
  };
  for (const Case& c : {Case{"10,001 favourites", 10'001, 1}, Case{"over 8 MiB", 130, 65'000},
                        Case{"one above 64 KiB", 1, 70'000}}) {
    SCOPED_TRACE(c.name);
    LauncherHost h;
    std::vector<FavorRecord> favorites;
    for (std::size_t i = 0; i < c.count; ++i) {
      favorites.push_back(h.favorite("f" + std::to_string(i), i == 0 ? "needle" : "other", std::string(c.body_bytes, 'b'),
                                     static_cast<std::int64_t>(i)));
    }
    {
      auto s = h.store();
      auto locked = s.lock();
      ASSERT_TRUE(add_favor_items(*locked, favorites, -1).has_value());
    }
    const auto first = search(h, "needle", LauncherSearchScope::Favorites).page();
    EXPECT_EQ(h.part().cache->contents.favorite_candidates, nullptr);
    const std::uint64_t reads = launcher_store_reads();
    const auto second = search(h, "needle", LauncherSearchScope::Favorites).page();
    EXPECT_EQ(row_ids(first), (std::vector<std::string>{"f0"}));
    EXPECT_EQ(first, second);
    // The final page is reused, so search once more with another query.
    (void)search(h, "needl", LauncherSearchScope::Favorites);
    EXPECT_GT(launcher_store_reads(), reads);
  }
}

TEST(LauncherSearch, FavouritesFailureStillFillsThePageAndIsNotReused) {
  LauncherHost h;
  h.add_history("needle", 5);
  {
    auto s = h.store();
    auto locked = s.lock();
    ASSERT_TRUE(locked->connection.execute_batch("DROP TABLE favor_item;").has_value());
  }
  const auto page = search(h, "needle", LauncherSearchScope::All).page();
  EXPECT_EQ(page.rows.size(), 1u);
  EXPECT_EQ(page.statuses.front(), source_status(kSourceFavorites, "收藏暂不可用"));
  EXPECT_TRUE(h.part().cache->contents.final_pages.empty());
}

TEST(LauncherSearch, TiesRankFavouritesThenHistoryThenActions) {
  LauncherHost h;
  // Equal text, equal times; the favourite's 80 points are matched by the
  // action's own score so that all three tie.
  h.add_favorites({h.favorite("fav", "zzz", "", 5000)});
  h.add_history("zzz", 5000);
  h.link().connected = true;
  h.link().answer = [](const json::Value&) {
    return json::json_from_slice(R"({"Items":[{"Id":"act","Title":"zzz","Score":1000,"LastEditTimeUtc":"1970-01-01T00:00:05Z"}],)"
                       R"("Total":1,"HasMore":false})")
        .value();
  };
  const auto page = search(h, "zzz", LauncherSearchScope::All).page();
  ASSERT_EQ(page.rows.size(), 3u);
  // Favourite 1000 + 80 first; history 1000 and the action 1000 tie, history first.
  EXPECT_EQ(page.rows[0].source, kSourceFavorites);
  EXPECT_EQ(page.rows[1].source, kSourceHistory);
  EXPECT_EQ(page.rows[2].source, kSourceActions);
}

TEST(LauncherSearch, NothingMatchedPublishesOnlyTheFinalEmptyPage) {
  LauncherHost h;
  h.add_history("alpha", 1);
  const auto out = search(h, "qqqq", LauncherSearchScope::History);
  ASSERT_EQ(out.snapshots.size(), 1u);
  EXPECT_TRUE(out.snapshots.front().final);
  EXPECT_EQ(out.snapshots.front().page.total, 0u);
  EXPECT_FALSE(out.snapshots.front().page.has_more);
}

TEST(LauncherSearch, HistoryDeletedBeforeItsDetailsIsPassedOver) {
  LauncherHost h;
  h.add_history("needle one", 1);
  (void)search(h, "zzz", LauncherSearchScope::History);  // candidates cached
  // A detail read of an id that no longer exists yields nothing: simulate by
  // excluding nothing and removing the row behind the cache's back.
  {
    auto s = h.store();
    auto locked = s.lock();
    ASSERT_TRUE(locked->connection.execute_batch("DELETE FROM clip_item;").has_value());
  }
  const auto out = search(h, "needle", LauncherSearchScope::History);
  EXPECT_TRUE(out.page().rows.empty());
  EXPECT_TRUE(out.page().statuses.front().ok);
}

TEST(LauncherSearch, CancelWhileWaitingForTheStoreLock) {
  LauncherHost h;
  h.add_history("x", 1);
  LauncherCancelToken cancel;
  auto store = h.store();
  auto held = store.lock();
  auto run = std::async(std::launch::async, [&] {
    return search_launcher_page(h.host(), "x", LauncherSearchScope::History, 0, cancel, system_clock().steady_now(),
                                nullptr);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  cancel.flag->store(true);
  // Ends while the lock is still held: it noticed the flag after one wait.
  const auto result = run.get();
  EXPECT_TRUE(std::holds_alternative<LauncherSearchCancelled>(result));
}

TEST(LauncherSearch, CancelInTheFinalWaitForActionsEndsAfterTheWorker) {
  LauncherHost h;
  h.add_history("needle", 1);
  h.link().connected = true;
  h.link().hang = true;
  LauncherCancelToken cancel;
  std::vector<LauncherSearchSnapshot> snapshots;
  auto run = std::async(std::launch::async, [&] {
    return search_launcher_page(h.host(), "needle", LauncherSearchScope::All, 0, cancel, system_clock().steady_now(),
                                [&](const LauncherSearchSnapshot& s) { snapshots.push_back(s); });
  });
  while (h.link().calls.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  cancel.flag->store(true);
  EXPECT_TRUE(std::holds_alternative<LauncherSearchCancelled>(run.get()));
  // History was published while actions were awaited; no final snapshot.
  ASSERT_FALSE(snapshots.empty());
  EXPECT_FALSE(snapshots.back().final);
}

TEST(LauncherSearch, ConcurrentRunsShareTheCache) {
  LauncherHost h;
  for (int i = 0; i < 50; ++i) h.add_history("needle " + std::to_string(i), i);
  h.add_favorites({h.favorite("f", "needle fav", "", 1)});
  const auto expected = search(h, "needle", LauncherSearchScope::History).page();
  {
    auto& contents = h.part().cache->contents;
    contents.valid = false;  // the next runs start from an empty cache
  }
  std::vector<std::future<LauncherRunResult>> runs;
  for (int i = 0; i < 4; ++i) {
    runs.push_back(std::async(std::launch::async, [&, i] {
      return search_launcher_page(h.host(), i % 2 ? "needle" : "needl", LauncherSearchScope::History, 0, {},
                                  system_clock().steady_now(), nullptr);
    }));
  }
  for (int i = 0; i < 4; ++i) {
    const auto result = runs[static_cast<std::size_t>(i)].get();
    ASSERT_TRUE(std::holds_alternative<LauncherSearchPage>(result));
    EXPECT_EQ(std::get<LauncherSearchPage>(result).total, expected.total);
  }
}

TEST(LauncherSearch, GoneOwnerCancels) {
  LauncherHost h;
  LauncherCancelToken cancel;
  cancel.has_owner = true;  // owner never set: already gone
  const auto result =
      search_launcher_page(h.host(), "x", LauncherSearchScope::History, 0, cancel, system_clock().steady_now(), nullptr);
  EXPECT_TRUE(std::holds_alternative<LauncherSearchCancelled>(result));
}

}  // namespace
}  // namespace vantrell::search
