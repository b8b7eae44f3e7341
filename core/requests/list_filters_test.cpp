#include "core/requests/list_filters.h"

#include <gtest/gtest.h>

#include "core/host/host_test_support.h"
#include "core/json/json_writer.h"
#include "core/store/history_records.h"
#include "core/store/store_test_support.h"

namespace vantrell {
namespace {

constexpr std::int64_t kNowMs = 1'700'000'000'000;

class ListFiltersTest : public testing::HostTest {
 protected:
  void insert(Host& host, const std::vector<ClipRecord>& records) {
    auto store = store_handle(*host.shared).lock();
    ASSERT_TRUE(insert_clip_records(*store, records).has_value());
  }
  static ClipRecord from(std::string id, std::string process, std::int64_t created_ms, bool pinned = false) {
    ClipRecord record = testing::text_record(std::move(id), created_ms, 0, pinned);
    record.source_process_name = std::move(process);
    return record;
  }
};

TEST_F(ListFiltersTest, SourceProcessesMergeSpellingsAndOrderByTime) {
  Host host = open();
  EXPECT_TRUE(list_source_processes(host).empty());
  insert(host, {from("a", "Code.exe", kNowMs - 60'000), from("b", "code.EXE", kNowMs - 120'000),
                from("c", "code", kNowMs - 180'000), from("d", "  ", kNowMs - 1000),
                from("e", "old.exe", kNowMs - 86'400'000, true), from("f", "new", kNowMs - 5'000 + 120)});
  const std::vector<SourceProcess> rows = list_source_processes(host);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].exe_name, "new.exe");
  EXPECT_EQ(rows[1].exe_name, "Code.exe");
  EXPECT_EQ(rows[1].item_count, 3);
  EXPECT_EQ(rows[2].exe_name, "old.exe");  // pinned, but by time last
  EXPECT_EQ(json::json_to_vec(source_process_to_value(rows[0])),
            R"({"exeName":"new.exe","lastSeen":"2023-11-14T22:13:15.120Z","itemCount":1})");
  EXPECT_EQ(*source_process_to_value(rows[1]).find("lastSeen")->as_string(), "2023-11-14T22:12:20Z");
}

TEST_F(ListFiltersTest, FilterViewStartsEmptyAndFollowsTheSortSetting) {
  Host host = open();
  const json::Value view = clip_filter_view_get(host);
  EXPECT_EQ(*view.find("items"), clip_filters_get(host));
  EXPECT_EQ(view.find("sortType")->as_i64(), 0);
  EXPECT_EQ(*view.find("createTimeFilterDate")->as_string(), "");
  lock_host_state(*host.shared)->config.clip.auto_sort_after_paste = true;
  EXPECT_EQ(clip_filter_view_get(host).find("sortType")->as_i64(), 1);
}

}  // namespace
}  // namespace vantrell
