#include "core/store/history_changes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/store/history_queries.h"
#include "core/store/history_records.h"
#include "core/store/record_dispatch.h"
#include "core/store/store_kv.h"
#include "core/store/store_test_support.h"
#include "core/store/store_writer.h"

namespace vantrell {
namespace {

using ::testing::ElementsAre;
using testing::ids_of;
using ::testing::IsEmpty;
using testing::text_record;

class HistoryChangesTest : public testing::StoreTest {
 protected:
  HistoryStore store = open();

  void insert(const std::vector<ClipRecord>& records) { ASSERT_TRUE(insert_clip_records(store, records).has_value()); }
  std::vector<std::string> remaining() { return ids_of(*load_history_records(store)); }
};

TEST_F(HistoryChangesTest, UpdateRewritesTheRowAndAbsentIdChangesNothing) {
  insert({text_record("a", 1)});
  ClipRecord edited = text_record("a", 1);
  edited.body_text = "edited";
  edited.is_top = true;
  edited.create_time = UtcDateTime::from_unix_ms(99);
  ASSERT_TRUE(update_history_record(store, edited, TextPatch{TextPatch::Op::Set, "ignored"}).has_value());
  EXPECT_EQ(*get_clip_record(store, "a"), edited);
  EXPECT_EQ(*store.connection.query_int64("SELECT is_top * 1000 + create_time FROM clip_item"), 1'099);

  EXPECT_TRUE(update_clip_record(store, text_record("ghost", 1)).has_value());
  EXPECT_THAT(remaining(), ElementsAre("a"));
}

TEST_F(HistoryChangesTest, DeleteTakesTheFileHistoryMarkerAlong) {
  insert({text_record("a", 1), text_record("b", 2)});
  ASSERT_TRUE(kv_set(store, "file-history-missing-v1:a", "1").has_value());
  ASSERT_TRUE(kv_set(store, "file-history-missing-v1:ghost", "1").has_value());

  ASSERT_TRUE(delete_clip_record_checked(store, "a").has_value());
  EXPECT_FALSE(kv_get(store, "file-history-missing-v1:a")->has_value());

  auto missing = delete_clip_record_checked(store, "ghost");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().to_string(), "not found: ghost");
  EXPECT_TRUE(kv_get(store, "file-history-missing-v1:ghost")->has_value());

  EXPECT_EQ(*delete_clip_records(store, std::vector<std::string>{"ghost", "b", "b"}), 1u);
  EXPECT_THAT(remaining(), IsEmpty());
  EXPECT_EQ(*delete_clip_records(store, std::vector<std::string>{}), 0u);
}

TEST_F(HistoryChangesTest, CountsSplitPinnedAndUnpinned) {
  insert({text_record("a", 1), text_record("b", 2, 0, true), text_record("c", 3)});
  ASSERT_TRUE(execute_in_writer_scope(store, "UPDATE clip_item SET is_top=5 WHERE id='c'").has_value());
  EXPECT_EQ(*count_history_items(store), (HistoryCounts{1, 1}));
}

struct TrimCase {
  std::int32_t limit;
  std::vector<std::string> deleted;
};

class TrimTest : public HistoryChangesTest, public ::testing::WithParamInterface<TrimCase> {};

TEST_P(TrimTest, KeepsPinnedAndTheNewestUnpinned) {
  insert({
      text_record("pinned-oldest", 1, 0, true),
      text_record("old", 100),
      text_record("tie-sub1", 200, 1),
      text_record("tie-first", 200, 0),
      text_record("tie-second", 200, 0),
      text_record("newest", 300),
  });
  auto deleted = trim_history(store, GetParam().limit);
  ASSERT_TRUE(deleted.has_value()) << deleted.error().to_string();
  EXPECT_EQ(*deleted, GetParam().deleted);
  EXPECT_EQ(count_history_items(store)->pinned, 1);
}

INSTANTIATE_TEST_SUITE_P(Limits, TrimTest,
                         ::testing::Values(TrimCase{-5, {"tie-first", "tie-second", "tie-sub1", "old"}},
                                           TrimCase{0, {"tie-first", "tie-second", "tie-sub1", "old"}},
                                           TrimCase{1, {"tie-first", "tie-second", "tie-sub1", "old"}},
                                           TrimCase{2, {"tie-second", "tie-sub1", "old"}},
                                           TrimCase{3, {"tie-sub1", "old"}}, TrimCase{5, {}}, TrimCase{100, {}}));

TEST_F(HistoryChangesTest, TrimWithOnlyPinnedDeletesNothing) {
  insert({text_record("a", 1, 0, true), text_record("b", 2, 0, true)});
  EXPECT_THAT(*trim_history(store, 1), IsEmpty());
  EXPECT_THAT(remaining(), ElementsAre("b", "a"));
}

}  // namespace
}  // namespace vantrell
