#include "core/store/history_records.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/store/store_test_support.h"
#include "core/store/store_writer.h"
#include "core/store/usage_store.h"

// GCC 12 sees overlapping copies inside std::string's inlined code in this file (its bug 105329): false positives.
#pragma GCC diagnostic ignored "-Wrestrict"

namespace vantrell {
namespace {

using ::testing::ElementsAre;
using testing::ids_of;
using testing::text_record;

class HistoryRecordsTest : public testing::StoreTest {
 protected:
  HistoryStore store = open();
};

TEST_F(HistoryRecordsTest, StoresAndReadsBackTheWholeRecord) {
  ClipRecord record = text_record("a1", 1'700'000'000'123);
  record.create_time.nanos += 456'789;  // the document keeps what the columns cannot
  record.title = "title";
  record.file_paths = {"C:\\x.txt", "C:\\y.txt"};
  record.html_source_url = "https://example.com/";
  record.description = "described";
  record.last_access = UtcDateTime::from_unix_ms(1'700'000'001'000);
  record.usage_count = 4;
  ASSERT_EQ(*insert_clip_record(store, record), "a1");

  auto read = get_clip_record(store, "a1");
  ASSERT_TRUE(read.has_value()) << read.error().to_string();
  EXPECT_EQ(*read, record);

  auto statement = store.connection.prepare(
      "SELECT kind, file_paths, is_top, create_time, last_access, usage_count, title FROM clip_item");
  ASSERT_TRUE(*statement->step());
  EXPECT_EQ(*statement->text(0), "TextClipItem");
  EXPECT_EQ(*statement->text(1), R"(["C:\\x.txt","C:\\y.txt"])");
  EXPECT_EQ(*statement->int64(2), 0);
  EXPECT_EQ(*statement->int64(3), 1'700'000'000'123);
  EXPECT_EQ(*statement->int64(4), 1'700'000'001'000);
  EXPECT_EQ(*statement->int64(5), 4);
  EXPECT_EQ(*statement->text(6), "title");
}

TEST_F(HistoryRecordsTest, SameContentTwiceIsStoredTwiceButSameIdIsRefused) {
  ClipRecord first = text_record("a", 1);
  ClipRecord second = text_record("b", 2);
  second.body_text = first.body_text;
  second.content_hash = first.content_hash;
  EXPECT_TRUE(insert_clip_record(store, first).has_value());
  EXPECT_TRUE(insert_clip_record(store, second).has_value());
  auto again = insert_clip_record(store, text_record("a", 3));
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error().kind, ErrorKind::Sqlite);
  EXPECT_EQ(get_clip_record(store, "a")->create_time, UtcDateTime::from_unix_ms(1));
}

TEST_F(HistoryRecordsTest, MissingIdIsNotFound) {
  auto read = get_clip_record(store, "nope");
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error().to_string(), "not found: nope");
}

TEST_F(HistoryRecordsTest, UsageReplacesTheDocumentsValuesOnlyWhenUsed) {
  ClipRecord record = text_record("a", 1);
  record.usage_count = 5;
  record.last_access = UtcDateTime::from_unix_ms(50);
  ASSERT_TRUE(insert_clip_record(store, record).has_value());

  ASSERT_TRUE(execute_in_writer_scope(store, "INSERT INTO usage_info VALUES('clip_item_a', 0, 0)").has_value());
  EXPECT_EQ(get_clip_record(store, "a")->usage_count, 5);

  ASSERT_TRUE(record_usage(store, "clip_item_a").has_value());
  auto used = get_clip_record(store, "a");
  EXPECT_EQ(used->usage_count, 1);
  EXPECT_EQ(used->last_access, clock().now_utc());
}

TEST_F(HistoryRecordsTest, LatestAreTheTwentyNewestWithTiesBySubIndex) {
  std::vector<ClipRecord> records;
  for (int i = 0; i < 28; ++i) records.push_back(text_record("r" + std::to_string(i), 1'000 + i));
  // Stored in the opposite of their sub-index order, at the newest instant.
  records.push_back(text_record("tie1", 5'000, 1));
  records.push_back(text_record("tie0", 5'000, 0));
  ASSERT_TRUE(insert_clip_records(store, records).has_value());

  auto latest = latest_clip_records(store);
  ASSERT_TRUE(latest.has_value());
  ASSERT_EQ(latest->size(), 20u);
  EXPECT_EQ((*latest)[0].id, "tie0");
  EXPECT_EQ((*latest)[1].id, "tie1");
  EXPECT_EQ((*latest)[2].id, "r27");
  EXPECT_EQ((*latest)[19].id, "r10");
}

TEST_F(HistoryRecordsTest, EmptyBatchCommits) {
  EXPECT_TRUE(insert_clip_records(store, {}).has_value());
  EXPECT_TRUE(store.connection.is_autocommit());
}

TEST(StorageErrorToCore, OnlyTheExactPrefixIsNotFound) {
  EXPECT_EQ(storage_error_to_core("NOT_FOUND: abc"), Error::not_found(" abc"));
  EXPECT_EQ(storage_error_to_core("NOT_FOUND abc"), Error::core_storage("NOT_FOUND abc"));
  EXPECT_EQ(storage_error_to_core("not_found:abc"), Error::core_storage("not_found:abc"));
  EXPECT_EQ(storage_error_to_core("NOT_FOUND:abc").to_string(), "not found: abc");
}

TEST(InsertChildId, KeepsListsUniqueAndClampsPositions) {
  std::vector<std::string> children = {"a", "b", "c"};
  insert_child_id(children, "b", 0);
  EXPECT_THAT(children, ElementsAre("a", "b", "c"));
  insert_child_id(children, "d", 99);
  EXPECT_THAT(children, ElementsAre("a", "b", "c", "d"));
  insert_child_id(children, "e", -1);
  insert_child_id(children, "f", 1);
  EXPECT_THAT(children, ElementsAre("a", "f", "b", "c", "d", "e"));
}

}  // namespace
}  // namespace vantrell
