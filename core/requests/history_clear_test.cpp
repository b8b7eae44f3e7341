#include "core/requests/history_clear.h"

#include <gtest/gtest.h>

#include "core/host/host_events.h"
#include "core/host/host_test_support.h"
#include "core/json/json_reader.h"
#include "core/requests/split_items.h"
#include "core/store/history_queries.h"
#include "core/store/history_records.h"
#include "core/store/store_test_support.h"

namespace vantrell {
namespace {

constexpr std::int64_t kNowMs = 1'700'000'000'000;

class HistoryClearTest : public testing::HostTest {
 protected:
  HistoryClearTest() : clock_(UtcDateTime::from_unix_ms(kNowMs)) {
    auto in = inputs();
    in.clock = &clock_;
    auto opened = open_host(std::move(in));
    EXPECT_TRUE(opened.has_value());
    if (opened) host_ = std::move(*opened);
  }
  json::Value params(std::string_view text) { return *json::json_from_slice(text); }
  void insert(std::vector<ClipRecord> records) {
    auto store = store_handle(*host_.shared).lock();
    ASSERT_TRUE(insert_clip_records(*store, records).has_value());
  }
  std::vector<std::string> stored_ids() {
    auto store = store_handle(*host_.shared).lock();
    std::vector<std::string> ids;
    for (const auto& r : load_history_records(*store).value_or(std::vector<ClipRecord>{})) ids.push_back(r.id);
    return ids;
  }
  std::size_t event_count() { return take_pending_host_events(host_).events.size(); }
  bool hidden(const std::string& id) {
    return lock_host_state(*host_.shared)->capture_settings.pending_clear_ids->contains(id);
  }
  ManualClock clock_;
  Host host_;
};

TEST_F(HistoryClearTest, ClearHidesThenCommitsAfterTheDeadlineOrIsCancelled) {
  insert({testing::text_record("a", kNowMs - 3000), testing::text_record("b", kNowMs - 2000),
          testing::text_record("p", kNowMs - 1000, 0, true)});
  event_count();
  EXPECT_TRUE(pending_history_clear(host_).is_null());

  auto started = start_history_clear(host_, "all");
  ASSERT_TRUE(started);
  EXPECT_EQ(started->find("itemCount")->as_i64(), 3);
  EXPECT_EQ(started->find("expiresAtUnixMs")->as_i64(), kNowMs + 5000);
  EXPECT_TRUE(hidden("a"));
  EXPECT_EQ(event_count(), 1u);
  const std::string first_id = *started->find("clearId")->as_string();
  EXPECT_EQ(first_id.size(), 36u);

  // A second clear replaces the first: only its id cancels.
  auto second = start_history_clear(host_, "nonTop");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->find("itemCount")->as_i64(), 2);
  EXPECT_FALSE(hidden("p"));
  EXPECT_EQ(cancel_history_clear(host_, params(R"({"clearId": ")" + first_id + R"("})")).error().message,
            "Operation failed.");
  ASSERT_TRUE(cancel_history_clear(host_, params("{}")));
  EXPECT_FALSE(hidden("a"));
  EXPECT_EQ(cancel_history_clear(host_, params("{}")).error().message, "Operation failed.");

  ASSERT_TRUE(start_history_clear(host_, "nonTop"));
  clock_.advance(std::chrono::milliseconds(4999));
  EXPECT_FALSE(commit_due_pending_clear(host_));
  EXPECT_EQ(stored_ids().size(), 3u);
  clock_.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(pending_clear_delay(host_), Nanos::zero());
  EXPECT_TRUE(commit_due_pending_clear(host_));
  EXPECT_EQ(stored_ids(), std::vector<std::string>{"p"});
  EXPECT_TRUE(pending_history_clear(host_).is_null());
  EXPECT_FALSE(pending_clear_delay(host_));

  // Nothing left to clear: an empty answer that withdraws nothing.
  auto none = start_history_clear(host_, "nonTop");
  ASSERT_TRUE(none);
  EXPECT_EQ(*none->find("clearId")->as_string(), "");
  EXPECT_EQ(none->find("itemCount")->as_i64(), 0);
}

TEST_F(HistoryClearTest, SplitsAndDuplicates) {
  ClipRecord text = testing::text_record("t", kNowMs - 5000);
  text.body_text = "a\r\n  \nb";
  ClipRecord files = testing::text_record("f", kNowMs - 4000);
  files.kind = ClipKind::FileClipItem;
  files.file_paths = {"C:\\x.txt", " ", "C:\\y.txt"};
  ClipRecord one_file = files;
  one_file.id = "g";
  one_file.file_paths = {"C:\\x.txt"};
  ClipRecord image = testing::text_record("i", kNowMs - 3000);
  image.kind = ClipKind::ImageClipItem;
  insert({text, files, one_file, image});

  auto lines = split_item_lines(host_, params(R"({"id": "t"})"));
  ASSERT_TRUE(lines);
  EXPECT_EQ(lines->find("count")->as_i64(), 2);
  auto split_files = split_item_files(host_, params(R"({"id": "f"})"));
  ASSERT_TRUE(split_files);
  EXPECT_EQ(split_files->find("count")->as_i64(), 2);
  struct Refusal {
    Result<json::Value> (*request)(const Host&, const json::Value&);
    std::string_view params;
    std::string_view error;
  };
  for (const Refusal& r : {Refusal{&split_item_lines, R"({"id": "i"})", "Split lines failed."},
                           Refusal{&split_item_lines, R"({"id": "nope"})", "Split lines failed."},
                           Refusal{&split_item_files, R"({"id": "g"})", "Split files failed."},
                           Refusal{&split_item_files, R"({"id": "t"})", "Split files failed."}}) {
    EXPECT_EQ(r.request(host_, params(r.params)).error().message, r.error) << r.params;
  }

  ClipRecord c = testing::text_record("c", kNowMs - 100);
  c.body_text = "same";
  ClipRecord a = testing::text_record("a2", kNowMs - 200);
  a.body_text = "same";
  insert({c, a});
  event_count();
  auto selected = remove_duplicate_items(host_, params(R"({"scope": "SELECTED", "ids": ["c", "a2"]})"));
  ASSERT_TRUE(selected);
  EXPECT_EQ(selected->find("count")->as_i64(), 1);
  const auto ids = stored_ids();
  EXPECT_NE(std::find(ids.begin(), ids.end(), "c"), ids.end());
  EXPECT_EQ(std::find(ids.begin(), ids.end(), "a2"), ids.end());
  EXPECT_EQ(event_count(), 1u);
  // The split made "x.txt" again beside the original three-path item: no
  // repeat there, but the one-path item "g" repeats the split one.
  auto whole = remove_duplicate_items(host_, params(R"({"scope": "selected"})"));
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->find("count")->as_i64(), 1);
  EXPECT_EQ(remove_duplicate_items(host_, params("{}"))->find("count")->as_i64(), 0);
  EXPECT_EQ(event_count(), 1u);
}

}  // namespace
}  // namespace vantrell
