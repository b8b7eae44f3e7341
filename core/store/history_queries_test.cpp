#include "core/store/history_queries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <sqlite3.h>

#include "core/base/log.h"
#include "core/store/history_records.h"
#include "core/store/store_test_support.h"
#include "core/store/store_writer.h"

namespace vantrell {
namespace {

using ::testing::ElementsAre;
using testing::ids_of;
using ::testing::IsEmpty;
using testing::text_record;

class HistoryQueriesTest : public testing::StoreTest {
 protected:
  HistoryStore store = open();

  void insert(const std::vector<ClipRecord>& records) { ASSERT_TRUE(insert_clip_records(store, records).has_value()); }

  std::vector<std::string> index_ids(const HistoryIndexFilter& filter = {}) {
    auto index = query_history_index(store, filter);
    EXPECT_TRUE(index.has_value()) << index.error().to_string();
    std::vector<std::string> ids;
    for (const HistoryIndexEntry& entry : *index) ids.push_back(entry.id);
    return ids;
  }

  std::vector<std::string> window_ids(std::int32_t n) {
    auto window = history_window_records(store, n);
    EXPECT_TRUE(window.has_value()) << window.error().to_string();
    return ids_of(*window);
  }
};

TEST_F(HistoryQueriesTest, ListOrderIsPinnedTimeSubIndexInsertion) {
  insert({
      text_record("old", 100),
      text_record("tie-b-sub1", 500, 1),
      text_record("tie-first", 500, 0),
      text_record("tie-second", 500, 0),
      text_record("pinned-old", 50, 0, true),
      text_record("newest", 900),
      text_record("pinned-new", 800, 0, true),
  });
  auto records = load_history_records(store);
  ASSERT_TRUE(records.has_value());
  EXPECT_THAT(ids_of(*records),
              ElementsAre("pinned-new", "pinned-old", "newest", "tie-first", "tie-second", "tie-b-sub1", "old"));
  // The index has no sub-index column: ties stay in insertion order there.
  EXPECT_THAT(index_ids(),
              ElementsAre("pinned-new", "pinned-old", "newest", "tie-b-sub1", "tie-first", "tie-second", "old"));
}

TEST_F(HistoryQueriesTest, UsageRowReplacesDocumentValues) {
  ClipRecord used = text_record("used", 2);
  used.usage_count = 7;
  used.last_access = UtcDateTime::from_unix_ms(70);
  ClipRecord zeroed = used;
  zeroed.id = "zeroed";
  ClipRecord plain = used;
  plain.id = "plain";
  insert({used, zeroed, plain});
  ASSERT_TRUE(execute_in_writer_scope(store,
                                      "INSERT INTO usage_info VALUES('clip_item_used', 1234, 2), "
                                      "('clip_item_zeroed', 0, 0)")
                  .has_value());

  auto records = load_history_records(store);
  ASSERT_TRUE(records.has_value());
  std::map<std::string, ClipRecord> by_id;
  for (const ClipRecord& record : *records) by_id[record.id] = record;
  EXPECT_EQ(by_id["used"].usage_count, 2);
  EXPECT_EQ(by_id["used"].last_access, UtcDateTime::from_unix_ms(1234));
  EXPECT_EQ(by_id["zeroed"].usage_count, 0);
  EXPECT_EQ(by_id["zeroed"].last_access, std::nullopt);
  EXPECT_EQ(by_id["plain"].usage_count, 7);

  auto index = query_history_index(store, {});
  std::map<std::string, HistoryIndexEntry> entries;
  for (const HistoryIndexEntry& entry : *index) entries[entry.id] = entry;
  EXPECT_EQ(entries["used"].last_access_ms, 1234);
  EXPECT_EQ(entries["used"].usage_count, 2);
  EXPECT_EQ(entries["zeroed"].last_access_ms, std::nullopt);
  EXPECT_EQ(entries["plain"].last_access_ms, 70);
  EXPECT_EQ(entries["plain"].usage_count, 7);
  EXPECT_EQ(entries["plain"].source_process, "notepad.exe");
  EXPECT_EQ(entries["plain"].create_time_ms, 2);

  auto loaded = load_clip_records_by_ids(store, std::vector<std::string>{"used", "zeroed", "plain"});
  EXPECT_EQ(loaded->at("used").usage_count, 2);
  EXPECT_EQ(loaded->at("zeroed").last_access, std::nullopt);
  EXPECT_EQ(loaded->at("plain").usage_count, 7);
}

TEST_F(HistoryQueriesTest, UsageRowOfAMissingRecordDoesNotMatter) {
  insert({text_record("kept", 1)});
  ASSERT_TRUE(execute_in_writer_scope(store,
                                      "INSERT INTO usage_info VALUES('clip_item_gone', 5, 3000000000), "
                                      "('clip_item_kept', 9, 4)")
                  .has_value());
  auto records = load_history_records(store);
  ASSERT_TRUE(records.has_value()) << records.error().to_string();
  ASSERT_EQ(records->size(), 1u);
  EXPECT_EQ(records->front().usage_count, 4);
  auto index = query_history_index(store, {});
  ASSERT_TRUE(index.has_value()) << index.error().to_string();
  ASSERT_EQ(index->size(), 1u);
  EXPECT_EQ(index->front().usage_count, 4);
  EXPECT_EQ(index->front().last_access_ms, 9);

  // The record's own usage row out of range still fails the read.
  ASSERT_TRUE(
      execute_in_writer_scope(store, "UPDATE usage_info SET usage_count=3000000000 WHERE id='clip_item_kept'")
          .has_value());
  EXPECT_FALSE(load_history_records(store).has_value());
  EXPECT_FALSE(query_history_index(store, {}).has_value());
}

TEST_F(HistoryQueriesTest, UsedRecordWithoutUsageTimeWasLastUsedAtTheEpoch) {
  ClipRecord record = text_record("counted", 2);
  record.last_access = UtcDateTime::from_unix_ms(70);
  insert({record, text_record("never", 3)});
  ASSERT_TRUE(execute_in_writer_scope(store,
                                      "INSERT INTO usage_info VALUES('clip_item_counted', 0, 5), "
                                      "('clip_item_never', 0, 0)")
                  .has_value());
  auto loaded = load_clip_records_by_ids(store, std::vector<std::string>{"counted", "never"});
  ASSERT_TRUE(loaded.has_value()) << loaded.error().to_string();
  EXPECT_EQ(loaded->at("counted").usage_count, 5);
  EXPECT_EQ(loaded->at("counted").last_access, UtcDateTime::from_unix_ms(0));
  EXPECT_EQ(loaded->at("never").usage_count, 0);
  EXPECT_EQ(loaded->at("never").last_access, std::nullopt);
}

TEST_F(HistoryQueriesTest, IndexFilterSeesBodyThenTitle) {
  ClipRecord in_title = text_record("in-title", 3);
  in_title.body_text = "nothing here";
  in_title.title = "see http://x";
  ClipRecord in_body = text_record("in-body", 2);
  in_body.body_text = "http://y";
  ClipRecord no_body = text_record("no-body", 1);
  no_body.body_text.reset();
  ClipRecord image = text_record("image", 0);
  image.kind = ClipKind::ImageClipItem;
  insert({in_title, in_body, no_body, image});

  std::vector<std::optional<std::string>> seen;
  HistoryIndexFilter links{true, [&](ClipKind, bool, std::optional<std::string_view> text) {
                             seen.push_back(text ? std::optional<std::string>(std::string(*text)) : std::nullopt);
                             return text && text->find("http") != std::string_view::npos;
                           }};
  EXPECT_THAT(index_ids(links), ElementsAre("in-title", "in-body"));
  EXPECT_EQ(seen[0], "nothing here");
  EXPECT_EQ(seen[1], "see http://x");

  HistoryIndexFilter images{false, [](ClipKind kind, bool, std::optional<std::string_view> text) {
                              EXPECT_FALSE(text.has_value());
                              return kind == ClipKind::ImageClipItem;
                            }};
  EXPECT_THAT(index_ids(images), ElementsAre("image"));
}

TEST_F(HistoryQueriesTest, LoadsByIdInChunksOfFiveHundred) {
  std::vector<ClipRecord> records;
  std::vector<std::string> ids;
  for (int i = 0; i < 1'200; ++i) {
    records.push_back(text_record("id" + std::to_string(i), i));
    ids.push_back(records.back().id);
  }
  insert(records);
  ids.push_back("id5");      // twice
  ids.push_back("unknown");  // absent
  // A statement with more parameters than one chunk cannot even be prepared.
  sqlite3_limit(store.connection.raw(), SQLITE_LIMIT_VARIABLE_NUMBER, static_cast<int>(kIdsPerStatement));
  auto loaded = load_clip_records_by_ids(store, ids);
  ASSERT_TRUE(loaded.has_value()) << loaded.error().to_string();
  EXPECT_EQ(loaded->size(), 1'200u);
  EXPECT_EQ(loaded->at("id1199").create_time, UtcDateTime::from_unix_ms(1'199));
  EXPECT_FALSE(loaded->contains("unknown"));
  EXPECT_TRUE(load_clip_records_by_ids(store, std::vector<std::string>{})->empty());
}

TEST_F(HistoryQueriesTest, WindowIsNewestUnpinnedThenPinned) {
  std::vector<ClipRecord> records;
  for (int i = 0; i < 10; ++i) records.push_back(text_record("u" + std::to_string(i), 1'000 + i));
  records.push_back(text_record("p-old", 10, 0, true));
  records.push_back(text_record("p-new", 5'000, 0, true));
  insert(records);
  EXPECT_THAT(window_ids(1), ElementsAre("u9", "u8", "u7", "p-new", "p-old"));
  EXPECT_THAT(window_ids(100),
              ElementsAre("u9", "u8", "u7", "u6", "u5", "u4", "u3", "u2", "u1", "u0", "p-new", "p-old"));
}

TEST_F(HistoryQueriesTest, WindowTieAtTheBoundaryKeepsExactlyN) {
  insert({
      text_record("newest", 400),
      text_record("second", 300),
      text_record("tie-sub1", 200, 1),
      text_record("tie-first", 200, 0),
      text_record("tie-later", 200, 0),
      text_record("older", 100),
  });
  EXPECT_THAT(window_ids(3), ElementsAre("newest", "second", "tie-first"));
}

TEST_F(HistoryQueriesTest, EmptyHistoryGivesEmptyAnswers) {
  EXPECT_THAT(*load_history_records(store), IsEmpty());
  EXPECT_THAT(index_ids(), IsEmpty());
  EXPECT_THAT(window_ids(10), IsEmpty());
}

TEST_F(HistoryQueriesTest, RowWithUnreadableDocumentIsLeftOutAndLoggedOnce) {
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
  log::add_sink(sink);
  insert({text_record("good", 2), text_record("broken", 3), text_record("null-doc", 1)});
  ASSERT_TRUE(
      execute_in_writer_scope(store, "UPDATE clip_item SET extra_json='{\"id\":' WHERE id='broken'").has_value());
  ASSERT_TRUE(execute_in_writer_scope(store, "UPDATE clip_item SET extra_json=NULL WHERE id='null-doc'").has_value());

  for (int page = 0; page < 2; ++page) {
    auto records = load_history_records(store);
    ASSERT_TRUE(records.has_value()) << records.error().to_string();
    EXPECT_THAT(ids_of(*records), ElementsAre("good"));
    EXPECT_THAT(window_ids(5), ElementsAre("good"));
    auto loaded = load_clip_records_by_ids(store, std::vector<std::string>{"good", "broken", "null-doc"});
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->size(), 1u);
    EXPECT_THAT(ids_of(*latest_clip_records(store)), ElementsAre("good"));
  }
  // The index reads no documents: both rows stay listed there.
  EXPECT_THAT(index_ids(), ElementsAre("broken", "good", "null-doc"));

  std::vector<std::string> lines = sink->last_formatted();
  std::erase_if(lines, [](const std::string& line) { return line.find("History row left out") == std::string::npos; });
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_THAT(lines[0] + lines[1],
              ::testing::AllOf(::testing::HasSubstr("record_id=broken"), ::testing::HasSubstr("record_id=null-doc")));
}

}  // namespace
}  // namespace vantrell
