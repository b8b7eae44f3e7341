#include "core/search/launcher_records.h"

#include <gtest/gtest.h>

#include "core/search/launcher_result_rows.h"
#include "core/search/launcher_search_cache.h"

namespace vantrell::search {
namespace {

LauncherResultRow row(std::string id, std::uint8_t source) {
  LauncherResultRow r;
  r.id = std::move(id);
  r.source = source;
  r.target = {source, r.id};
  return r;
}

std::vector<std::string> ids(const LauncherSearchPage& page) {
  std::vector<std::string> out;
  for (const auto& r : page.rows) out.push_back(r.id);
  return out;
}

TEST(LauncherCollector, FavouritesGainEightyAndTiesKeepPushOrder) {
  LauncherResultCollector main;
  push_launcher_result(main, row("h1", kSourceHistory), 80, 5);
  push_launcher_result(main, row("f1", kSourceFavorites), 0, 5);  // 80 after the bonus: tie, pushed later
  push_launcher_result(main, row("h2", kSourceHistory), 80, 9);   // later time ranks first
  LauncherResultCollector actions;
  push_launcher_result(actions, row("a1", kSourceActions), 80, 5);  // numbered after main's pushes
  const auto page = merge_launcher_page(main, &actions, {});
  EXPECT_EQ(ids(page), (std::vector<std::string>{"h2", "h1", "f1", "a1"}));
  EXPECT_EQ(page.total, 4u);
  EXPECT_FALSE(page.has_more);
}

TEST(LauncherCollector, CapacityKeepsTheBestAndPagesSkip) {
  LauncherResultCollector main;
  main.capacity = 3;
  main.take = 2;
  for (int i = 0; i < 6; ++i) push_launcher_result(main, row(std::string("r").append(std::to_string(i)), kSourceHistory), i, 0);
  EXPECT_EQ(main.entries.size(), 3u);
  EXPECT_EQ(main.matched, 6u);
  main.skip = 1;
  const auto page = merge_launcher_page(main, nullptr, {source_status(kSourceHistory, std::nullopt)});
  EXPECT_EQ(ids(page), (std::vector<std::string>{"r4", "r3"}));
  EXPECT_TRUE(page.has_more);
  EXPECT_EQ(page.statuses.front().ok, true);
}

TEST(LauncherCollector, FullCollectorKeepsExactlyTheBestPushes) {
  LauncherResultCollector main;
  main.capacity = 50;
  main.take = 50;
  std::vector<LauncherCollectorEntry> all;
  std::uint32_t seed = 7;
  for (int i = 0; i < 2000; ++i) {
    seed = seed * 1103515245u + 12345u;
    const std::int32_t score = static_cast<std::int32_t>((seed >> 16) % 40);
    const std::int64_t time = static_cast<std::int64_t>((seed >> 8) % 5);
    push_launcher_result(main, row(std::string("r").append(std::to_string(i)), kSourceHistory), score, time);
    all.push_back({row(std::string("r").append(std::to_string(i)), kSourceHistory), time, static_cast<std::uint64_t>(i), score});
  }
  std::sort(all.begin(), all.end(), ranks_before);
  const auto page = merge_launcher_page(main, nullptr, {});
  ASSERT_EQ(page.rows.size(), 50u);
  for (std::size_t i = 0; i < 50; ++i) EXPECT_EQ(page.rows[i].id, all[i].row.id) << i;
}

TEST(LauncherTextScore, Weightings) {
  EXPECT_EQ(launcher_text_score("Weekly Report", "weekly report", true), 1000u);
  EXPECT_EQ(launcher_text_score("Weekly Report", "weekly", false), 350u);
  EXPECT_EQ(launcher_text_score("Weekly Report", "port", true), 700u);
  EXPECT_EQ(launcher_text_score("Weekly Report", "report weekly", true), 650u);
  EXPECT_EQ(launcher_text_score("Weekly Report", "zzz", true), 0u);
  EXPECT_EQ(launcher_text_score("", "x", true), 0u);
}

TEST(LauncherRows, TimesUseTheOffsetForm) {
  EXPECT_EQ(launcher_time_text(UtcDateTime::from_unix_ms(1'700'000'000'120)), "2023-11-14T22:13:20.120+00:00");
  EXPECT_EQ(launcher_time_text(UtcDateTime{1'700'000'000, 0}), "2023-11-14T22:13:20+00:00");
}

TEST(LauncherScope, FromText) {
  EXPECT_EQ(launcher_scope_from_text(" History "), LauncherSearchScope::History);
  EXPECT_EQ(launcher_scope_from_text("FAVORITES"), LauncherSearchScope::Favorites);
  EXPECT_EQ(launcher_scope_from_text("actions"), LauncherSearchScope::Actions);
  EXPECT_EQ(launcher_scope_from_text(""), LauncherSearchScope::All);
  EXPECT_EQ(launcher_scope_name(LauncherSearchScope::History), "clipboard");
}

FinalPageEntry final_entry(std::string query) {
  FinalPageEntry entry;
  entry.query = std::move(query);
  return entry;
}

SharedCandidate candidate(std::string id) {
  auto c = std::make_shared<LauncherCandidate>();
  c->row = row(std::move(id), kSourceHistory);
  return c;
}

TEST(LauncherSearchCacheOps, InvalidCacheAnswersNothing) {
  LauncherCacheContents cache;
  const LauncherCacheStamp stamp{1, 1};
  EXPECT_EQ(lookup_launcher_search_detail(cache, stamp, "x"), nullptr);
  EXPECT_EQ(history_candidates_for(cache, stamp), nullptr);
  add_history_detail(cache, stamp, "x", candidate("x"), 1);
  EXPECT_TRUE(cache.details.empty());
  EXPECT_FALSE(store_favorite_candidates(cache, stamp, {}, std::make_shared<std::vector<SharedCandidate>>(), 1));
}

TEST(LauncherSearchCacheOps, StampChangeEmptiesAllButActionPages) {
  LauncherCacheContents cache;
  cache.action_pages.push_back({});
  validate_launcher_search_cache(cache, {1, 1}, {});
  add_history_detail(cache, {1, 1}, "x", candidate("x"), 10);
  store_history_candidates(cache, {1, 1}, std::make_shared<std::vector<HistoryIndexEntry>>());
  store_final_page(cache, {1, 1}, {}, final_entry("q"));
  EXPECT_EQ(cache.total_bytes, 10u);
  // A result set of a search that read under an older stamp is refused.
  store_final_page(cache, {0, 1}, {}, final_entry("old"));
  EXPECT_EQ(cache.final_pages.size(), 1u);

  validate_launcher_search_cache(cache, {2, 1}, {});
  EXPECT_TRUE(cache.details.empty());
  EXPECT_EQ(cache.history_candidates, nullptr);
  EXPECT_TRUE(cache.final_pages.empty());
  EXPECT_EQ(cache.total_bytes, 0u);
  EXPECT_EQ(cache.action_pages.size(), 1u);
}

TEST(LauncherSearchCacheOps, RootOrderChangeKeepsHistory) {
  LauncherCacheContents cache;
  validate_launcher_search_cache(cache, {1, 1}, {"a"});
  add_history_detail(cache, {1, 1}, "x", candidate("x"), 10);
  ASSERT_TRUE(store_favorite_candidates(cache, {1, 1}, {"a"}, std::make_shared<std::vector<SharedCandidate>>(), 5));
  EXPECT_EQ(cache.total_bytes, 15u);
  validate_launcher_search_cache(cache, {1, 1}, {"b"});
  EXPECT_EQ(cache.favorite_candidates, nullptr);
  EXPECT_EQ(cache.details.size(), 1u);
  EXPECT_EQ(cache.total_bytes, 10u);
}

TEST(LauncherSearchCacheOps, Limits) {
  LauncherCacheContents cache;
  const LauncherCacheStamp stamp{1, 1};
  validate_launcher_search_cache(cache, stamp, {});
  for (std::size_t i = 0; i < kMaxCachedDetails; ++i) add_history_detail(cache, stamp, std::to_string(i), candidate("c"), 0);
  add_history_detail(cache, stamp, "one more", candidate("c"), 0);
  EXPECT_EQ(lookup_launcher_search_detail(cache, stamp, "one more"), nullptr);
  EXPECT_EQ(cache.details.size(), kMaxCachedDetails);

  LauncherCacheContents small;
  validate_launcher_search_cache(small, stamp, {});
  add_history_detail(small, stamp, "big", candidate("big"), kMaxCachedItemBytes + 1);
  EXPECT_TRUE(small.details.empty());
  auto too_many = std::make_shared<std::vector<SharedCandidate>>(kMaxCachedFavorites + 1);
  EXPECT_FALSE(store_favorite_candidates(small, stamp, {}, too_many, 0));
  EXPECT_FALSE(store_favorite_candidates(small, stamp, {}, std::make_shared<std::vector<SharedCandidate>>(),
                                         kMaxCachedBytes + 1));
}

TEST(LauncherSearchCacheOps, FinalPagesKeepTwoAndReplaceTheSameQuery) {
  LauncherCacheContents cache;
  const LauncherCacheStamp stamp{1, 1};
  validate_launcher_search_cache(cache, stamp, {});
  for (const char* q : {"a", "b", "c"}) store_final_page(cache, stamp, {}, final_entry(q));
  EXPECT_FALSE(find_final_page(cache, "a", LauncherSearchScope::All, {}).has_value());
  EXPECT_TRUE(find_final_page(cache, "b", LauncherSearchScope::All, {}).has_value());
  EXPECT_FALSE(find_final_page(cache, "b", LauncherSearchScope::History, {}).has_value());
  EXPECT_FALSE(find_final_page(cache, "b", LauncherSearchScope::All, {"x"}).has_value());
  store_final_page(cache, stamp, {}, final_entry("b"));
  EXPECT_EQ(cache.final_pages.front().query, "b");
  EXPECT_EQ(cache.final_pages.size(), 2u);
}

}  // namespace
}  // namespace vantrell::search
