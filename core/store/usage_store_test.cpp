#include "core/store/usage_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/store/process_icons.h"
#include "core/clipboard_formats/process_name.h"
#include "core/store/store_kv.h"
#include "core/store/store_test_support.h"
#include "core/store/store_writer.h"

namespace vantrell {
namespace {

class UsageStoreTest : public testing::StoreTest {
 protected:
  HistoryStore store = open();
};

TEST_F(UsageStoreTest, CountsUsesWithTheCurrentTime) {
  EXPECT_EQ(*read_usage(store, "clip_item_a"), UsageValue{});
  auto first = record_usage(store, "clip_item_a");
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(*first, (UsageValue{clock().now_utc(), 1}));
  clock().advance(std::chrono::milliseconds(1'500));
  EXPECT_EQ(*record_usage(store, "clip_item_a"), (UsageValue{clock().now_utc(), 2}));
  EXPECT_EQ(*read_usage(store, "clip_item_a"), (UsageValue{clock().now_utc(), 2}));
}

TEST_F(UsageStoreTest, CounterSaturatesAndKeepsItsRow) {
  ASSERT_TRUE(
      execute_in_writer_scope(store, "INSERT INTO usage_info VALUES('favor_item_f', 1234, 2147483647)").has_value());
  auto refused = record_usage(store, "favor_item_f");
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().to_string(), "core storage: Usage counter limit reached; update rolled back.");
  EXPECT_EQ(*read_usage(store, "favor_item_f"), (UsageValue{UtcDateTime::from_unix_ms(1234), 2147483647}));

  ASSERT_TRUE(
      execute_in_writer_scope(store, "INSERT INTO usage_info VALUES('clip_item_b', 1234, 2147483646)").has_value());
  EXPECT_EQ(record_usage(store, "clip_item_b")->count, 2147483647);
  EXPECT_FALSE(record_usage(store, "clip_item_b").has_value());
}

TEST_F(UsageStoreTest, ZeroTimeReadsAsNeverUsedOnlyWithZeroCount) {
  ASSERT_TRUE(execute_in_writer_scope(store,
                                      "INSERT INTO usage_info VALUES('clip_item_z', 0, 0), "
                                      "('clip_item_e', 0, 3)")
                  .has_value());
  EXPECT_EQ(*read_usage(store, "clip_item_z"), UsageValue{});
  EXPECT_EQ(*read_usage(store, "clip_item_e"), (UsageValue{UtcDateTime{0, 0}, 3}));
}

TEST_F(UsageStoreTest, KeyValueEntries) {
  EXPECT_EQ(*kv_get(store, "missing"), std::nullopt);
  ASSERT_TRUE(kv_set(store, "k", "one").has_value());
  ASSERT_TRUE(kv_set(store, "k", "two").has_value());
  EXPECT_EQ(*kv_get(store, "k"), "two");
}

TEST(NormalizeProcessExeName, KeepsCaseAndAddsTheEnding) {
  EXPECT_EQ(normalize_process_exe_name("  Notepad "), "Notepad.exe");
  EXPECT_EQ(normalize_process_exe_name("WINWORD.EXE"), "WINWORD.EXE");
  EXPECT_EQ(normalize_process_exe_name("notepad.exe"), "notepad.exe");
  EXPECT_EQ(normalize_process_exe_name(" \t"), "");
}

TEST_F(UsageStoreTest, ProcessIconPathsFollowTheFiles) {
  ASSERT_TRUE(fs().create_directory_all("C:\\Apps").has_value());
  ASSERT_TRUE(fs().write_file("C:\\Apps\\Tool.exe", "MZ").has_value());
  ASSERT_TRUE(fs().write_file("C:\\Apps\\Other.exe", "MZ").has_value());

  ASSERT_TRUE(remember_process_icon_path(store, " tool ", "  C:\\Apps\\Tool.exe ").has_value());
  EXPECT_EQ(*process_icon_path(store, "tool.exe"), "C:\\Apps\\Tool.exe");
  EXPECT_EQ(*process_icon_path(store, "tool.EXE"), std::nullopt);  // a key of its own
  EXPECT_EQ(*process_icon_path(store, "  "), std::nullopt);

  clock().advance(std::chrono::seconds(5));
  ASSERT_TRUE(remember_process_icon_path(store, "tool", "c:\\apps\\tool.exe").has_value());
  EXPECT_EQ(*process_icon_path(store, "tool"), "C:\\Apps\\Tool.exe");  // only the time moved
  EXPECT_EQ(*store.connection.query_int64("SELECT update_time FROM process_icon_meta"), clock().now_unix_ms());

  ASSERT_TRUE(remember_process_icon_path(store, "tool", "C:\\Apps\\Other.exe").has_value());
  EXPECT_EQ(*process_icon_path(store, "tool"), "C:\\Apps\\Other.exe");

  ASSERT_TRUE(remember_process_icon_path(store, "tool", "C:\\Apps\\Missing.exe").has_value());
  ASSERT_TRUE(fs().delete_file("C:\\Apps\\Other.exe").has_value());
  EXPECT_EQ(*process_icon_path(store, "tool"), std::nullopt);
  EXPECT_EQ(*store.connection.query_int64("SELECT count(*) FROM process_icon_meta"), 1);
}

}  // namespace
}  // namespace vantrell
