#include "core/store/history_index_columns.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>

#include "core/store/document_store_fixture.h"
#include "core/store/history_changes.h"
#include "core/store/history_records.h"
#include "core/store/store_test_support.h"
#include "core/store/store_writer.h"
#include "core/store/usage_store.h"

namespace vantrell {

// Readable failures: one line per entry.
void PrintTo(const HistoryIndexEntry& entry, std::ostream* out) {
  *out << entry.id << " kind=" << static_cast<int>(entry.kind) << " pinned=" << entry.pinned << " source="
       << entry.source_process << " created=" << entry.create_time_ms
       << " last=" << (entry.last_access_ms ? std::to_string(*entry.last_access_ms) : "none")
       << " uses=" << entry.usage_count;
}

namespace {

using testing::text_record;

class HistoryIndexColumnsTest : public testing::StoreTest {
 protected:
  HistoryStore store = open();

  std::uint64_t full_loads() const { return store.index_columns ? store.index_columns->full_loads : 0; }

  // The column set answers exactly what the tables answer, errors included,
  // and so does every page of it.
  void expect_same_as_tables(const std::string& step) {
    auto tables = query_history_index_from_tables(store, {});
    auto columns = query_history_index(store, {});
    ASSERT_EQ(tables.has_value(), columns.has_value()) << step;
    if (!tables) {
      EXPECT_EQ(tables.error().to_string(), columns.error().to_string()) << step;
      return;
    }
    ASSERT_EQ(*tables, *columns) << step;
    // A filter on kind and pin state is applied to the column set as well.
    HistoryIndexFilter pinned_only;
    pinned_only.passes = [](ClipKind, bool pinned, std::optional<std::string_view>) { return pinned; };
    auto tables_pinned = query_history_index_from_tables(store, pinned_only);
    auto columns_pinned = query_history_index(store, pinned_only);
    ASSERT_TRUE(tables_pinned.has_value() && columns_pinned.has_value()) << step;
    EXPECT_EQ(*tables_pinned, *columns_pinned) << step;
    for (const std::size_t first : {std::size_t{0}, tables->size() / 2, tables->size()}) {
      auto page = query_history_index_page(store, first, 50);
      ASSERT_TRUE(page.has_value()) << step;
      EXPECT_EQ(page->total, tables->size()) << step;
      const auto begin = tables->begin() + static_cast<std::ptrdiff_t>(first);
      const auto end = tables->begin() + static_cast<std::ptrdiff_t>(std::min(first + 50, tables->size()));
      EXPECT_EQ(page->entries, std::vector<HistoryIndexEntry>(begin, end)) << step;
    }
  }
};

// Seeded writes of every sort the store takes, each followed by a check
// against the tables: own inserts, edits, pins, deletes and usage (followed
// through the journal), another connection's commits, writes the journal
// never sees, rolled-back transactions and usage rows of missing items.
TEST_F(HistoryIndexColumnsTest, FollowsEveryWriteExactlyAsTheTablesAnswer) {
  HistoryStore other = open();
  std::mt19937 random(20261217);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::vector<std::string> ids;
  int next = 0;
  // Few distinct times, so that ties fall back on insertion order.
  const auto fresh = [&]() {
    ClipRecord record = text_record("item-" + std::to_string(next++), 1000 + pick(40), 0, pick(8) == 0);
    record.source_process_name = pick(2) == 0 ? "notepad.exe" : "chrome.exe";
    return record;
  };
  const auto some_id = [&]() { return ids.empty() ? std::string("none") : ids[static_cast<std::size_t>(pick(static_cast<int>(ids.size())))]; };

  std::vector<ClipRecord> seed;
  for (int i = 0; i < 60; ++i) seed.push_back(fresh());
  ASSERT_TRUE(insert_clip_records(store, seed).has_value());
  for (const ClipRecord& record : seed) ids.push_back(record.id);
  expect_same_as_tables("seed");

  for (int step = 0; step < 300; ++step) {
    const int op = pick(11);
    const std::string label = "step " + std::to_string(step) + " op " + std::to_string(op);
    switch (op) {
      case 0: {  // own insert
        const ClipRecord record = fresh();
        ASSERT_TRUE(insert_clip_record(store, record).has_value());
        ids.push_back(record.id);
        break;
      }
      case 1:  // own edit: pin or unpin, new time
      case 2: {
        auto record = get_clip_record(store, some_id());
        if (!record) break;
        if (op == 1) record->is_top = !record->is_top;
        if (op == 2) record->create_time = UtcDateTime::from_unix_ms(1000 + pick(40));
        ASSERT_TRUE(update_clip_record(store, *record).has_value());
        break;
      }
      case 3:  // own delete, sometimes of an id that is gone
        (void)delete_clip_record_checked(store, some_id());
        break;
      case 4:  // usage, sometimes of a missing item
        ASSERT_TRUE(record_usage(store, clip_usage_key(pick(4) == 0 ? "missing" : some_id())).has_value());
        break;
      case 5: {  // another connection commits
        const ClipRecord record = fresh();
        ASSERT_TRUE(insert_clip_record(other, record).has_value());
        ids.push_back(record.id);
        if (pick(2) == 0) (void)delete_clip_record_checked(other, some_id());
        ASSERT_TRUE(record_usage(other, clip_usage_key(some_id())).has_value());
        break;
      }
      case 6:  // a write the journal never sees
        ASSERT_TRUE(execute_in_writer_scope(store, "UPDATE clip_item SET is_top = 1 - is_top WHERE id = ?1",
                                            std::string_view(some_id()))
                        .has_value());
        break;
      case 7: {  // a transaction that is rolled back, the index read inside it
        auto transaction = begin_checked_transaction(store);
        ASSERT_TRUE(transaction.has_value());
        ASSERT_TRUE(insert_clip_record(store, fresh()).has_value());
        (void)delete_clip_record(store, some_id());
        expect_same_as_tables(label + " inside");
        break;  // dropped: rolled back
      }
      case 8: {  // a batch in one transaction
        std::vector<ClipRecord> batch;
        for (int i = 0; i < 1 + pick(5); ++i) batch.push_back(fresh());
        ASSERT_TRUE(insert_clip_records(store, batch).has_value());
        for (const ClipRecord& record : batch) ids.push_back(record.id);
        break;
      }
      case 9:  // usage of a favourite: a change outside the history
        ASSERT_TRUE(record_usage(store, "favor_item_x").has_value());
        break;
      default:
        break;  // a read with nothing changed
    }
    expect_same_as_tables(label);
  }
}

TEST_F(HistoryIndexColumnsTest, OwnWritesAreFollowedWithoutReadingEverything) {
  ASSERT_TRUE(insert_clip_records(store, {text_record("a", 100), text_record("b", 200)}).has_value());
  expect_same_as_tables("start");
  const std::uint64_t loads = full_loads();
  ASSERT_EQ(loads, 1u);
  ASSERT_TRUE(insert_clip_record(store, text_record("c", 150)).has_value());
  auto pinned = get_clip_record(store, "a");
  ASSERT_TRUE(pinned.has_value());
  pinned->is_top = true;
  ASSERT_TRUE(update_clip_record(store, *pinned).has_value());
  ASSERT_TRUE(record_usage(store, clip_usage_key("b")).has_value());
  ASSERT_TRUE(delete_clip_record_checked(store, "c").has_value());
  expect_same_as_tables("after own writes");
  EXPECT_EQ(full_loads(), loads);

  HistoryStore other = open();
  ASSERT_TRUE(insert_clip_record(other, text_record("d", 300)).has_value());
  expect_same_as_tables("after another connection");
  EXPECT_EQ(full_loads(), loads + 1);
}

TEST_F(HistoryIndexColumnsTest, JournalOverflowReadsEverythingAgain) {
  expect_same_as_tables("empty");
  std::vector<ClipRecord> batch;
  for (std::size_t i = 0; i < HistoryWriteJournal::kMaxEntries + 10; ++i) {
    batch.push_back(text_record("bulk-" + std::to_string(i), static_cast<std::int64_t>(i % 97)));
  }
  ASSERT_TRUE(insert_clip_records(store, batch).has_value());
  expect_same_as_tables("after the overflow");
  EXPECT_EQ(full_loads(), 2u);
}

// A usage count that no record can take fails the index as the tables do;
// once the row is mended the index recovers.
TEST_F(HistoryIndexColumnsTest, UnreadableUsageFailsLikeTheTablesAndRecovers) {
  ASSERT_TRUE(insert_clip_records(store, {text_record("a", 100), text_record("b", 200)}).has_value());
  expect_same_as_tables("start");
  ASSERT_TRUE(execute_in_writer_scope(store, "INSERT INTO usage_info VALUES('clip_item_a', 5, 3000000000)").has_value());
  EXPECT_FALSE(query_history_index(store, {}).has_value());
  expect_same_as_tables("broken");
  ASSERT_TRUE(execute_in_writer_scope(store, "UPDATE usage_info SET usage_count = 3 WHERE id = 'clip_item_a'").has_value());
  expect_same_as_tables("mended");
  EXPECT_TRUE(query_history_index(store, {}).has_value());
}

// On the earlier edition's file the set follows the store's own writes
// through the projection and reads again after that edition's commits.
class HistoryIndexColumnsDocumentTest : public testing::EarlierEditionTest {};

TEST_F(HistoryIndexColumnsDocumentTest, FollowsOwnWritesAndTheEarlierEditionsCommits) {
  make_earlier_edition_file();
  add_document("clip_item", "a", testing::history_document("a", "alpha", "2024-03-10T08:00:00Z"));
  add_document("clip_item", "b", testing::history_document("b", "beta", "2024-03-11T08:00:00Z", true));
  HistoryStore store = open_built();
  const auto expect_same = [&](const std::string& step) {
    auto tables = query_history_index_from_tables(store, {});
    auto columns = query_history_index(store, {});
    ASSERT_TRUE(tables.has_value()) << step << ": " << tables.error().to_string();
    ASSERT_TRUE(columns.has_value()) << step << ": " << columns.error().to_string();
    EXPECT_EQ(*tables, *columns) << step;
  };
  expect_same("opened");
  ASSERT_TRUE(insert_clip_record(store, text_record("c", 1'710'100'000'000)).has_value());
  ASSERT_TRUE(record_usage(store, clip_usage_key("a")).has_value());
  expect_same("own writes");
  add_document("clip_item", "d", testing::history_document("d", "delta", "2024-03-12T08:00:00Z"));
  expect_same("the earlier edition's insert");
  auto index = query_history_index(store, {});
  ASSERT_TRUE(index.has_value());
  EXPECT_EQ(index->size(), 4u);
  earlier_write("DELETE FROM clip_item WHERE Id='a'");
  expect_same("the earlier edition's delete");
}

}  // namespace
}  // namespace vantrell
