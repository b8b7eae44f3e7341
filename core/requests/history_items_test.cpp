#include "core/requests/history_items.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/host/host_events.h"
#include "core/host/host_test_support.h"
#include "core/json/json_reader.h"
#include "core/store/history_queries.h"
#include "core/store/history_records.h"
#include "core/store/store_test_support.h"

namespace vantrell {
namespace {

constexpr std::int64_t kNowMs = 1'700'000'000'000;

class HistoryItemsTest : public testing::HostTest {
 protected:
  HistoryItemsTest() { host_ = open(); }
  json::Value params(std::string_view text) { return *json::json_from_slice(text); }
  std::vector<ClipRecord> history() {
    auto store = store_handle(*host_.shared).lock();
    return load_history_records(*store).value_or(std::vector<ClipRecord>{});
  }
  std::vector<std::string> events() {
    std::vector<std::string> names;
    for (const auto& event : take_pending_host_events(host_).events) names.push_back(event.name);
    return names;
  }
  void insert(const ClipRecord& record) {
    auto store = store_handle(*host_.shared).lock();
    ASSERT_TRUE(insert_clip_records(*store, {record}).has_value());
  }
  Host host_;
};

TEST_F(HistoryItemsTest, AddTextLineByLineKeepsOrderAndSpaces) {
  events();
  auto added = add_text_items(host_, params(R"({"text": "a\r\nb\n\nc\r", "lineByLine": true})"));
  ASSERT_TRUE(added);
  EXPECT_EQ(added->find("count")->as_i64(), 3);
  const auto records = history();
  ASSERT_EQ(records.size(), 3u);
  // One batch: one creation time, the order kept by the sub-index.
  EXPECT_EQ(records[0].create_time, records[2].create_time);
  std::vector<std::string> bodies;
  for (const auto& r : records) bodies.push_back(*r.body_text + "/" + std::to_string(r.sub_index) + "/" + r.source_process_name);
  EXPECT_EQ(bodies, (std::vector<std::string>{"a/0/manual", "b/1/manual", "c/2/manual"}));
  EXPECT_EQ(events().front(), "clipChanged");

  struct Case {
    std::string_view params;
    std::int64_t count;
  };
  for (const Case& c : {Case{R"({"text": "  x  \n   ", "lineByLine": true})", 2},
                        Case{R"({"Text": "c", "LineByLine": "yes"})", 1},  // the newest item again, stored again
                        Case{R"({"text": "\r\n\n", "lineByLine": true})", 0}, Case{R"({"text": ""})", 0},
                        Case{R"([1])", 0}}) {
    auto reply = add_text_items(host_, params(c.params));
    ASSERT_TRUE(reply) << c.params;
    EXPECT_EQ(reply->find("count")->as_i64(), c.count) << c.params;
    EXPECT_EQ(*reply->find("ok")->as_bool(), c.count > 0) << c.params;
  }
  std::vector<std::string> all;
  for (const auto& r : history()) all.push_back(*r.body_text);
  EXPECT_EQ(std::count(all.begin(), all.end(), "c"), 2);
  EXPECT_EQ(std::count(all.begin(), all.end(), "   "), 1);
  EXPECT_EQ(std::count(all.begin(), all.end(), "  x  "), 1);
}

TEST_F(HistoryItemsTest, PinDeleteDetailAndByIds) {
  insert(testing::text_record("a", kNowMs - 2000));
  insert(testing::text_record("b", kNowMs - 1000));
  events();
  ASSERT_TRUE(toggle_item_pin(host_, params(R"({"id": "a"})")));
  ASSERT_TRUE(toggle_item_pin(host_, params(R"({"itemId": "a"})")));
  const ClipRecord a = history()[1];
  EXPECT_FALSE(a.is_top);
  EXPECT_GT(a.update_time, UtcDateTime::from_unix_ms(kNowMs - 2000));
  EXPECT_EQ(events().size(), 2u);

  auto listed = items_by_ids(host_, params(R"({"ids": ["b", " ", "a", 7]})"));
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->as_array()->size(), 2u);
  EXPECT_EQ(*listed->as_array()->at(0).find("id")->as_string(), "b");
  EXPECT_EQ(items_by_ids(host_, json::Value()).error().message, "Request body is required.");

  auto detail = item_detail(host_, params(R"({"id": "b"})"));
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->as_object()->members().front().key, "id");
  EXPECT_NE(detail->find("revision"), nullptr);

  ASSERT_TRUE(delete_item(host_, params(R"({"id": "b"})")));
  EXPECT_EQ(events(), std::vector<std::string>{"clipChanged"});
  for (auto* request : {&delete_item, &item_detail, &toggle_item_pin, &item_files}) {
    EXPECT_EQ((*request)(host_, params(R"({"id": "b"})")).error().message, "Item not found.");
  }
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(delete_item(host_, params("{}")).error().message, "endId is required.");
}

TEST_F(HistoryItemsTest, FilesOfAFileItem) {
  ASSERT_TRUE(fs().create_directory_all("C:\\Work\\Docs").has_value());
  ASSERT_TRUE(fs().write_file("C:\\Work\\a.bin", std::string(1536, 'x')).has_value());
  ClipRecord files = testing::text_record("f", kNowMs);
  files.kind = ClipKind::FileClipItem;
  files.file_paths = {" C:\\Work\\a.bin ", "", "C:\\Work\\Docs", "C:\\Work\\gone.txt"};
  insert(files);
  auto listed = item_files(host_, params(R"({"id": "f"})"));
  ASSERT_TRUE(listed);
  const json::Array& entries = *listed->as_array();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(*entries[0].find("name")->as_string(), "a.bin");
  EXPECT_EQ(entries[0].find("sizeBytes")->as_i64(), 1536);
  EXPECT_EQ(*entries[0].find("sizeText")->as_string(), "1.5KB");
  EXPECT_TRUE(*entries[1].find("exists")->as_bool());
  EXPECT_TRUE(entries[1].find("sizeBytes")->is_null());
  EXPECT_EQ(*entries[1].find("sizeText")->as_string(), "");
  EXPECT_FALSE(*entries[2].find("exists")->as_bool());

  insert(testing::text_record("t", kNowMs));
  EXPECT_TRUE(item_files(host_, params(R"({"id": "t"})"))->as_array()->empty());
  EXPECT_EQ(file_size_text(1024), "1KB");
  EXPECT_EQ(file_size_text(1023), "1023B");
  EXPECT_EQ(file_size_text(10ull * 1024 * 1024), "10MB");
}

}  // namespace
}  // namespace vantrell
