#include "core/store/store_writer.h"

#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/store/history_queries.h"
#include "core/store/history_records.h"
#include "core/store/shared_history_store.h"
#include "core/store/store_kv.h"
#include "core/store/store_test_support.h"

// GCC 12 sees overlapping copies inside std::string's inlined code in this file (its bug 105329): false positives.
#pragma GCC diagnostic ignored "-Wrestrict"

namespace vantrell {
namespace {

using testing::text_record;

class StoreWriterTest : public testing::StoreTest {
 protected:
  HistoryStore store = open();

  std::int64_t rows(std::string_view table) {
    return *store.connection.query_int64("SELECT count(*) FROM " + std::string(table));
  }
};

TEST_F(StoreWriterTest, FailingStatementRollsBackTheWholeTransaction) {
  ASSERT_TRUE(insert_clip_record(store, text_record("existing", 1)).has_value());
  // The third record repeats an id: the two before it must not stay either.
  const std::vector<ClipRecord> batch = {text_record("a", 2), text_record("b", 3), text_record("existing", 4)};
  auto inserted = insert_clip_records(store, batch);
  ASSERT_FALSE(inserted.has_value());
  EXPECT_EQ(inserted.error().to_string(), "sqlite: UNIQUE constraint failed: clip_item.id");
  EXPECT_EQ(rows("clip_item"), 1);
  EXPECT_TRUE(store.connection.is_autocommit());
  // The store goes on working after the rollback.
  EXPECT_TRUE(insert_clip_records(store, {text_record("c", 5)}).has_value());
  EXPECT_EQ(rows("clip_item"), 2);
}

TEST_F(StoreWriterTest, DroppedTransactionRollsBackAndCommittedOneStays) {
  {
    auto transaction = begin_checked_transaction(store);
    ASSERT_TRUE(transaction.has_value());
    ASSERT_TRUE(kv_set(store, "dropped", "1").has_value());
  }
  {
    auto transaction = begin_checked_transaction(store);
    ASSERT_TRUE(transaction.has_value());
    ASSERT_TRUE(kv_set(store, "kept", "1").has_value());
    ASSERT_TRUE(transaction->commit().has_value());
  }
  auto second = begin_checked_transaction(store);
  ASSERT_TRUE(second.has_value());
  ASSERT_TRUE(second->commit().has_value());
  EXPECT_FALSE(kv_get(store, "dropped")->has_value());
  EXPECT_EQ(kv_get(store, "kept")->value_or(""), "1");
}

TEST_F(StoreWriterTest, WrongParameterCountRunsNothing) {
  auto written = execute_in_writer_scope(store, "INSERT INTO kv(key,value) VALUES(?1,?2)", {std::string_view("k")});
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error().to_string(), "sqlite: Wrong number of parameters passed to query. Got 1, needed 2");
  EXPECT_EQ(rows("kv"), 0);
}

TEST_F(StoreWriterTest, StatementWithRowsIsRefused) {
  auto written = execute_in_writer_scope(store, "SELECT 1");
  ASSERT_FALSE(written.has_value());
  EXPECT_THAT(written.error().message, ::testing::HasSubstr("Execute returned results"));
}

TEST_F(StoreWriterTest, ScopeCommitsOrRollsBackItsBody) {
  auto committed = run_in_core_writer_scope(store, WriterHolder::HistoryItems,
                                            [](SqlConnection& connection) -> Result<int> {
                                              if (auto r = connection.execute("INSERT INTO kv VALUES('a','1')"); !r) {
                                                return fail(r.error());
                                              }
                                              return 7;
                                            });
  ASSERT_TRUE(committed.has_value());
  EXPECT_EQ(*committed, 7);

  auto failed = run_in_core_writer_scope(store, WriterHolder::Favorites,
                                         [](SqlConnection& connection) -> Result<int> {
                                           (void)connection.execute("INSERT INTO kv VALUES('b','1')");
                                           return fail(Error::core_storage("NOT_FOUND:x"));
                                         });
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().message, "NOT_FOUND:x");
  EXPECT_EQ(*store.writer_scope, 0);
  EXPECT_EQ(kv_get(store, "a")->value_or(""), "1");
  EXPECT_FALSE(kv_get(store, "b")->has_value());
  EXPECT_TRUE(store.connection.is_autocommit());
}

TEST_F(StoreWriterTest, NestedScopeFailsAtOnceAndOuterScopeGoesOn) {
  // The newer layout's statements take the scope too.
  store.newer_layout = std::make_shared<NewerLayoutHandle>();
  auto outer = run_in_core_writer_scope(
      store, WriterHolder::HistoryItems, [&](SqlConnection& connection) -> Result<bool> {
        auto nested = execute_in_writer_scope(store, "INSERT INTO kv VALUES('nested','1')");
        EXPECT_FALSE(nested.has_value());
        EXPECT_EQ(nested.error().to_string(), "sqlite: Nested or concurrent core writer scope is not allowed.");
        auto inner = run_in_core_writer_scope(store, WriterHolder::Favorites,
                                              [](SqlConnection&) -> Result<bool> { return true; });
        EXPECT_EQ(inner.error().message, "Nested or concurrent core writer scope is not allowed.");
        if (auto r = connection.execute("INSERT INTO kv VALUES('outer','1')"); !r)
          return fail(r.error());
        return true;
      });
  ASSERT_TRUE(outer.has_value()) << outer.error().message;
  EXPECT_EQ(*store.writer_scope, 0);
  EXPECT_TRUE(execute_in_writer_scope(store, "INSERT INTO kv VALUES('after','1')").has_value());
  store.newer_layout.reset();
  EXPECT_EQ(rows("kv WHERE key IN ('outer','after')"), 2);
  EXPECT_EQ(rows("kv WHERE key='nested'"), 0);
}

TEST_F(StoreWriterTest, SharedHandlesReachOneStoreOneThreadAtATime) {
  SharedHistoryStore shared(std::move(store));
  const SharedHistoryStore clone = shared;
  std::thread writer([clone] {
    for (int i = 0; i < 20; ++i) {
      auto guard = clone.lock();
      EXPECT_TRUE(kv_set(*guard, "w" + std::to_string(i), "1").has_value());
    }
  });
  for (int i = 0; i < 20; ++i) {
    auto guard = shared.lock();
    EXPECT_TRUE(kv_set(*guard, "m" + std::to_string(i), "1").has_value());
  }
  writer.join();
  EXPECT_EQ(*shared.lock()->connection.query_int64("SELECT count(*) FROM kv"), 40);
}

}  // namespace
}  // namespace vantrell
