#include "core/store/store_reopen.h"

#include <gtest/gtest.h>

#include "core/json/json_reader.h"
#include "core/store/store_kv.h"
#include "core/store/store_test_support.h"
#include "core/store/store_writer.h"

namespace vantrell {
namespace {

class StoreReopenTest : public testing::StoreTest {
 protected:
  HistoryStore store = open();

  void record(std::string_view path, std::int64_t time) {
    ASSERT_TRUE(
        execute_in_writer_scope(store, "INSERT INTO explorer_record(path,update_time) VALUES(?1,?2)", {path, time})
            .has_value());
  }
};

TEST_F(StoreReopenTest, ListingAndGuardedDeletes) {
  record("C:\\b", 10);
  record("C:\\a", 10);
  record("C:\\new", 20);
  EXPECT_EQ(*list_explorer_records(store),
            (std::vector<ReopenHistoryEntry>{{"C:\\new", 20}, {"C:\\a", 10}, {"C:\\b", 10}}));

  // C:\b was opened again meanwhile: its entry as seen is not deleted.
  ASSERT_TRUE(
      execute_in_writer_scope(store, "UPDATE explorer_record SET update_time=30 WHERE path='C:\\b'").has_value());
  const std::vector<ReopenHistoryEntry> seen = {{"C:\\a", 10}, {"C:\\b", 10}, {"C:\\a", 10}, {"C:\\gone", 1}};
  EXPECT_EQ(*delete_explorer_records(store, seen), (std::vector<ReopenHistoryEntry>{{"C:\\a", 10}}));
  EXPECT_EQ(*list_explorer_records(store), (std::vector<ReopenHistoryEntry>{{"C:\\b", 30}, {"C:\\new", 20}}));
}

TEST_F(StoreReopenTest, TheUndoRecordOfTheLastChange) {
  record("C:\\x", 5);
  auto nothing = finish_reopen_change(store, 0, 1, false, {}, std::nullopt);
  ASSERT_TRUE(nothing.has_value());
  EXPECT_EQ(nothing->undo_token, std::nullopt);
  EXPECT_EQ(nothing->second_count, 1u);
  EXPECT_EQ(nothing->snapshot.entries.size(), 1u);
  EXPECT_TRUE(finish_reopen_change(store, 0, 0, false, {}, std::nullopt).has_value());

  const std::vector<ReopenHistoryEntry> removed = {{"C:\\x", 5}};
  const ReopenRuleUndo rule{{"C:\\x", true, "r2"}, std::nullopt};
  auto first = finish_reopen_change(store, 1, 0, true, removed, rule);
  ASSERT_TRUE(first.has_value());
  ASSERT_TRUE(first->undo_token.has_value());
  const std::string& token = *first->undo_token;
  ASSERT_EQ(token.size(), 36u);
  EXPECT_EQ(token[8], '-');
  EXPECT_EQ(token[13], '-');
  EXPECT_EQ(token[14], '4');
  EXPECT_EQ(token[18], '-');
  EXPECT_EQ(token[23], '-');
  EXPECT_EQ(
      *kv_get(store, kReopenUndoKey),
      R"({"token":")" + token +
          R"(","entries":[{"path":"C:\\x","recordedAt":5}],"rule":{"after":{"path":"C:\\x","includeChildren":true,"revision":"r2"},"before":null}})");
  auto second = finish_reopen_change(store, 1, 0, true, removed, std::nullopt);
  EXPECT_NE(second->undo_token, first->undo_token);

  ASSERT_TRUE(finish_reopen_change(store, 0, 0, false, {}, std::nullopt).has_value());
  EXPECT_EQ(*kv_get(store, kReopenUndoKey), std::nullopt);
}

TEST_F(StoreReopenTest, ExclusionsAsStored) {
  EXPECT_TRUE(load_reopen_exclusions(store)->empty());
  struct Case {
    std::string_view stored;
    std::size_t rules;  // SIZE_MAX: a JSON error
  };
  const Case cases[] = {
      {" [] \n", 0},
      {R"([{"path":"C:\\a","includeChildren":true,"revision":"r","extra":1},["D:\\b",false,"s"]])", 2},
      {R"([{"path":"C:\\a","includeChildren":true,"revision":"r"},])", SIZE_MAX},
      {"[] x", SIZE_MAX},
      {R"([{"path":"C:\\a","includeChildren":true}])", SIZE_MAX},
      {R"({"path":"C:\\a"})", SIZE_MAX},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(kv_set(store, kReopenExclusionsKey, c.stored).has_value());
    auto rules = load_reopen_exclusions(store);
    if (c.rules == SIZE_MAX) {
      ASSERT_FALSE(rules.has_value()) << c.stored;
      EXPECT_EQ(rules.error().kind, ErrorKind::Json);
    } else {
      ASSERT_TRUE(rules.has_value()) << c.stored << ": " << rules.error().to_string();
      EXPECT_EQ(rules->size(), c.rules);
    }
  }
}

TEST(ReopenEntries, FromARequest) {
  auto read = [](std::string_view text) { return read_reopen_entries(*json::json_from_slice(text)); };
  EXPECT_EQ(*read(R"({"entries":[{"path":"C:\\a","recordedAt":3,"x":0},["C:\\a",3],["C:\\b",-4]]})"),
            (std::vector<ReopenHistoryEntry>{{"C:\\a", 3}, {"C:\\b", -4}}));
  for (std::string_view bad :
       {R"([])", R"({})", R"({"entries":{}})", R"({"entries":[{"path":"C:\\a"}]})",
        R"({"entries":[{"path":"C:\\a","recordedAt":1.5}]})", R"({"entries":[{"path":1,"recordedAt":1}]})"}) {
    auto entries = read(bad);
    ASSERT_FALSE(entries.has_value()) << bad;
    EXPECT_EQ(entries.error().kind, ErrorKind::Json) << bad;
  }
}

}  // namespace
}  // namespace vantrell
