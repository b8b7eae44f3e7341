#include "ui/content/list_content_cache.h"

#include <chrono>

#include <gtest/gtest.h>

#include "ui/content/content_test_support.h"

namespace vantrell::ui {
namespace {

using namespace std::chrono_literals;
using testing::element;
using testing::test_image;

ContentIdentity id_of(std::string key, std::string text = "t") {
  ContentIdentity identity;
  identity.key = std::move(key);
  identity.content_key.text = std::move(text);
  return identity;
}

class ContentCacheTest : public ::testing::Test {
 protected:
  std::shared_ptr<ContentResourceBudget> budget = std::make_shared<ContentResourceBudget>();
  ManualClock clock;
  ImageHolderRegistry registry;
  ListContentCache cache{budget, clock, registry};

  // Grants and completes one rendering; true when stored.
  bool render(const ContentIdentity& identity, std::uint64_t bytes, bool failed = false) {
    auto request = cache.begin_content_request(cache.generation(), identity);
    if (!request) return false;
    return cache.complete_content_request(*request, element(bytes), true, failed, clock.steady_now());
  }
  std::vector<std::string> keys(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back("row" + std::to_string(i));
    return out;
  }
};

TEST_F(ContentCacheTest, FullCacheStillGrantsAndEvictsTheOldestOnCompletion) {
  for (int i = 0; i < 128; ++i) ASSERT_TRUE(render(id_of("row" + std::to_string(i)), 100));
  ASSERT_EQ(cache.entries().size(), 128u);
  EXPECT_TRUE(render(id_of("new"), 100));
  EXPECT_EQ(cache.entries().size(), 128u);
  EXPECT_EQ(cache.entries().front().identity.key, "row1");
  EXPECT_EQ(cache.entries().back().identity.key, "new");
}

TEST_F(ContentCacheTest, RememberedSizeIsRefusedWhenTheCacheHolds128) {
  ASSERT_TRUE(render(id_of("row0"), 100));
  for (int i = 0; i < 126; ++i) ASSERT_TRUE(render(id_of(std::string("o").append(std::to_string(i))), 100));
  cache.set_visible_keys(std::vector<std::string>{"row0", "y", "w"});
  auto used = content_budget_snapshot(*budget).used;
  EXPECT_FALSE(reserve_content_bytes(budget, ContentResourceBudget::kLimit - used + 1));
  EXPECT_TRUE(cache.prune());
  cache.take_released_reservations();
  ASSERT_TRUE(render(id_of("y"), 100));
  ASSERT_TRUE(render(id_of("w"), 100));
  ASSERT_EQ(cache.entries().size(), 128u);
  EXPECT_FALSE(cache.begin_content_request(0, id_of("row0")));
  // y changes its content: its old entry goes at once, leaving 127.
  ASSERT_TRUE(cache.begin_content_request(0, id_of("y", "changed")));
  ASSERT_EQ(cache.entries().size(), 127u);
  EXPECT_TRUE(cache.begin_content_request(0, id_of("row0")));
}

TEST_F(ContentCacheTest, RememberedSizeRoomCheckIsExactAt32MiB) {
  cache.set_visible_keys(std::vector<std::string>{"a", "b", "c"});
  auto a = id_of("a");
  auto b = id_of("b");
  auto c = id_of("c");
  ASSERT_TRUE(render(b, 1000));
  std::uint64_t b_bytes = cache.entries().front().byte_size;
  // a with one byte too many for both: b is evicted and remembered.
  ASSERT_TRUE(render(a, kContentCacheMaxBytes - content_identity_key_bytes(a) - b_bytes + 1));
  ASSERT_EQ(cache.entries().size(), 1u);
  EXPECT_EQ(cache.content_status(0, b), ContentStatus::Deferred);
  EXPECT_FALSE(cache.begin_content_request(0, b));  // one byte over
  // a goes (new content, not remembered); c fills exactly what b leaves.
  ASSERT_TRUE(cache.begin_content_request(0, id_of("a", "other")));
  ASSERT_TRUE(render(c, kContentCacheMaxBytes - content_identity_key_bytes(c) - b_bytes));
  EXPECT_EQ(cache.committed_bytes() + b_bytes, kContentCacheMaxBytes);
  cache.take_released_reservations();  // as the deferred clean-up would
  EXPECT_TRUE(cache.begin_content_request(0, b));
}

TEST_F(ContentCacheTest, SeventhPendingRequestIsRefusedEvenWhenSomeAreCancelled) {
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(cache.begin_content_request(0, id_of(std::string("r").append(std::to_string(i)))));
  EXPECT_FALSE(cache.begin_content_request(0, id_of("r6")));
  cache.set_generation(1);  // cancels all six; they stay pending
  EXPECT_EQ(cache.pending_count(), 6u);
  EXPECT_FALSE(cache.begin_content_request(1, id_of("r6")));
}

TEST_F(ContentCacheTest, VisibleKeysGateRequests) {
  EXPECT_TRUE(cache.begin_content_request(0, id_of("anything")));  // nothing reported yet
  cache.clear_visible_keys();
  EXPECT_FALSE(cache.begin_content_request(0, id_of("a")));
  std::vector<std::string> rows = {"a"};
  cache.set_visible_keys(rows);
  EXPECT_TRUE(cache.begin_content_request(0, id_of("a")));
  EXPECT_FALSE(cache.begin_content_request(0, id_of("b")));
}

TEST_F(ContentCacheTest, FailuresBackOffThenGiveUpAndComeBackWhenScrolledIn) {
  std::vector<std::string> rows = {"a"};
  cache.set_visible_keys(rows);
  auto a = id_of("a");
  ASSERT_TRUE(render(a, 10, true));
  EXPECT_EQ(cache.content_status(0, a), ContentStatus::RetryPending);
  EXPECT_FALSE(cache.begin_content_request(0, a));  // before the retry time
  const Nanos delays[] = {300ms, 1s, 3s};
  for (int attempt = 0; attempt < 3; ++attempt) {
    clock.advance(delays[attempt] - 1ms);
    EXPECT_FALSE(cache.begin_content_request(0, a)) << attempt;
    clock.advance(1ms);
    auto request = cache.begin_content_request(0, a);
    ASSERT_TRUE(request) << attempt;
    ASSERT_TRUE(cache.complete_content_request(*request, element(10), true, true, clock.steady_now()));
    EXPECT_EQ(cache.entries().back().attempts, static_cast<std::uint64_t>(attempt + 1));
  }
  EXPECT_EQ(cache.content_status(0, a), ContentStatus::GaveUp);
  clock.advance(1h);
  EXPECT_FALSE(cache.begin_content_request(0, a));
  std::vector<std::string> other = {"b"};
  cache.set_visible_keys(other);
  cache.set_visible_keys(rows);
  EXPECT_EQ(cache.content_status(0, a), ContentStatus::RetryPending);
  EXPECT_EQ(cache.entries().back().attempts, 0u);
  clock.advance(300ms);
  EXPECT_TRUE(cache.begin_content_request(0, a));
}

TEST_F(ContentCacheTest, StaleCancelledAndUnwantedResultsAreDropped) {
  auto first = cache.begin_content_request(0, id_of("a"));
  ASSERT_TRUE(first);
  cache.set_generation(1);
  EXPECT_FALSE(cache.complete_content_request(*first, element(10), true, false, clock.steady_now()));
  auto second = cache.begin_content_request(1, id_of("a"));
  ASSERT_TRUE(second);
  std::vector<std::string> rows = {"b"};
  cache.set_visible_keys(rows);
  EXPECT_FALSE(cache.complete_content_request(*second, element(10), true, false, clock.steady_now()));
  EXPECT_FALSE(cache.complete_content_request(*second, element(10), true, false, clock.steady_now()));  // unknown id
  auto third = cache.begin_content_request(1, id_of("b"));
  ASSERT_TRUE(third);
  EXPECT_FALSE(cache.complete_content_request(*third, element(10), false, false, clock.steady_now()));
  EXPECT_TRUE(cache.entries().empty());
}

TEST_F(ContentCacheTest, OversizedElementIsTrimmedAndHugeKeysAreRefused) {
  auto a = id_of("a");
  auto big = test_image(7, 2048);  // 16 MiB of pixels
  auto bigger = test_image(8, 2048);
  auto request = cache.begin_content_request(0, a);
  ASSERT_TRUE(request);
  ASSERT_TRUE(cache.complete_content_request(*request, element(100, {big, bigger}), true, false, clock.steady_now()));
  ASSERT_EQ(cache.entries().size(), 1u);
  EXPECT_EQ(cache.entries().front().element->images().size(), 1u);  // the second image was trimmed
  EXPECT_LE(cache.entries().front().byte_size, kContentCacheMaxBytes);
  EXPECT_TRUE(registry.is_held(7));
  EXPECT_FALSE(registry.is_held(8));

  auto huge = id_of(std::string(kContentCacheMaxBytes, 'k'));
  EXPECT_FALSE(cache.begin_content_request(0, huge));
}

TEST_F(ContentCacheTest, IdleTrimmingKeepsLastWantedRowsThenEmpties) {
  std::vector<std::string> rows = {"a"};
  cache.set_visible_keys(rows);
  ASSERT_TRUE(render(id_of("a"), 10));
  cache.set_visible_keys(std::vector<std::string>{"b"});
  ASSERT_TRUE(render(id_of("b"), 10));
  cache.clear_visible_keys();
  EXPECT_FALSE(cache.trim_when_idle());  // starts the idle period
  clock.advance(29900ms);
  EXPECT_FALSE(cache.trim_when_idle());
  EXPECT_EQ(cache.entries().size(), 2u);
  clock.advance(100ms);
  EXPECT_TRUE(cache.trim_when_idle());
  ASSERT_EQ(cache.entries().size(), 1u);
  EXPECT_EQ(cache.entries().front().identity.key, "b");
  EXPECT_FALSE(cache.trim_when_idle());
  clock.advance(150s);
  EXPECT_TRUE(cache.trim_when_idle());
  EXPECT_TRUE(cache.entries().empty());
  EXPECT_FALSE(cache.trim_when_idle());
  cache.set_visible_keys(rows);
  EXPECT_EQ(cache.idle_stage(), 0);
  EXPECT_FALSE(cache.trim_when_idle());
}

TEST(PrefetchOrder, ScreenRowsThenAfterThenBefore) {
  std::vector<std::uint64_t> visible = {10, 11, 12};
  std::vector<std::uint64_t> want = {10, 11, 12, 13, 14, 9, 8, 7, 6, 5, 4, 3, 2};
  EXPECT_EQ(prefetch_order(visible, 15), want);
  EXPECT_TRUE(prefetch_order({}, 15).empty());
  std::vector<std::uint64_t> one = {0};
  EXPECT_EQ(prefetch_order(one, 3), (std::vector<std::uint64_t>{0, 1, 2}));
}

TEST_F(ContentCacheTest, StatusTellsLoadingReadyAndEmpty) {
  auto a = id_of("a");
  auto request = cache.begin_content_request(0, a);
  EXPECT_EQ(cache.content_status(0, a), ContentStatus::Loading);
  EXPECT_EQ(cache.content_status(1, a), ContentStatus::Absent);
  ASSERT_TRUE(cache.complete_content_request(*request, element(0), true, false, clock.steady_now()));
  EXPECT_EQ(cache.content_status(0, a), ContentStatus::ReadyEmpty);
  EXPECT_NE(cache.peek(0, a), nullptr);
  EXPECT_EQ(cache.peek(1, a), nullptr);
  EXPECT_FALSE(cache.begin_content_request(0, a));  // ready: no second render
}

}  // namespace
}  // namespace vantrell::ui
