#include "core/store/device_sync_receipts.h"

#include <gtest/gtest.h>

#include "core/store/history_queries.h"
#include "core/store/history_records.h"
#include "core/store/store_kv.h"
#include "core/store/store_test_support.h"
#include "core/store/store_writer.h"

// GCC 12 sees overlapping copies inside std::string's inlined code in this file (its bug 105329): false positives.
#pragma GCC diagnostic ignored "-Wrestrict"

namespace vantrell {
namespace {

class DeviceSyncReceiptsTest : public testing::StoreTest {
 protected:
  HistoryStore store = open();

  Result<bool> receive(std::string key, std::string_view receipt, std::optional<ClipRecord> record = std::nullopt) {
    return store_device_sync_receipt(store, key, receipt, record, {});
  }
  std::string kv(std::string_view key) { return kv_get(store, key)->value_or("<none>"); }
  std::int64_t count(std::string_view sql) { return *store.connection.query_int64(sql); }
};

TEST_F(DeviceSyncReceiptsTest, MalformedReceiptsAreRefusedBeforeAnything) {
  struct Case {
    std::string key;
    std::string receipt;
    std::string error;  // empty: accepted
  };
  const Case cases[] = {
      {"device-sync-receipt:", R"({"origin":"o","sequence":0})", ""},
      {"device-sync-receipt", R"({"origin":"o","sequence":1})", "core storage: Invalid device sync receipt key."},
      {"device-sync-receipt:a", R"({"origin":"o","sequence":18446744073709551615})", ""},
      {"device-sync-receipt:b", R"({"origin":"","sequence":1})", "core storage: Device sync receipt has no origin."},
      {"device-sync-receipt:b", R"([1])", "core storage: Device sync receipt has no origin."},
      {"device-sync-receipt:b", R"({"origin":"o","sequence":"1"})",
       "core storage: Device sync receipt has no sequence."},
      {"device-sync-receipt:b", R"({"origin":"o","sequence":1.0})",
       "core storage: Device sync receipt has no sequence."},
      {"device-sync-receipt:b", R"({"origin":"o","sequence":1e0})",
       "core storage: Device sync receipt has no sequence."},
      {"device-sync-receipt:b", R"({"origin":"o","sequence":-1})",
       "core storage: Device sync receipt has no sequence."},
      {"device-sync-receipt:b", R"({"origin":"o","sequence":18446744073709551616})",
       "core storage: Device sync receipt has no sequence."},
      {"device-sync-receipt:b", R"({"origin":"o")", "json"},
  };
  for (const Case& c : cases) {
    auto stored = receive(c.key, c.receipt);
    if (c.error.empty()) {
      EXPECT_TRUE(stored.has_value() && *stored) << c.receipt;
    } else {
      ASSERT_FALSE(stored.has_value()) << c.receipt;
      EXPECT_TRUE(stored.error().to_string().starts_with(c.error)) << stored.error().to_string();
    }
  }
  EXPECT_EQ(kv("device-sync-receipt:b"), "<none>");
}

TEST_F(DeviceSyncReceiptsTest, EachReceiptOnceAndTheHighWaterMarkOnlyRises) {
  EXPECT_TRUE(*receive("device-sync-receipt:5", R"({"origin":"o","sequence":5,"extra":[1]})"));
  EXPECT_TRUE(*receive("device-sync-receipt:3", R"({"origin":"o","sequence":3})"));
  EXPECT_FALSE(*receive("device-sync-receipt:3", R"({"origin":"o","sequence":30})", testing::text_record("t", 1)));
  EXPECT_TRUE(*receive("device-sync-receipt:9", R"({"origin":"o","sequence":9})"));
  EXPECT_EQ(kv("device-sync-high-water:o"), "9");
  EXPECT_EQ(kv("device-sync-receipt:5"), R"({"origin":"o","sequence":5,"extra":[1]})");
  EXPECT_EQ(load_history_records(store)->size(), 0u);  // the repeated receipt stored no record

  ASSERT_TRUE(kv_set(store, "device-sync-high-water:p", "+12").has_value());
  EXPECT_TRUE(*receive("device-sync-receipt:p1", R"({"origin":"p","sequence":4})"));
  EXPECT_EQ(kv("device-sync-high-water:p"), "12");
  for (const auto& [stored, error] : std::vector<std::pair<std::string, std::string>>{
           {"", "cannot parse integer from empty string"},
           {"1x", "invalid digit found in string"},
           {"18446744073709551616", "number too large to fit in target type"}}) {
    ASSERT_TRUE(kv_set(store, "device-sync-high-water:p", stored).has_value());
    auto refused = receive("device-sync-receipt:p2", R"({"origin":"p","sequence":4})", testing::text_record("r", 1));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().to_string(), "core storage: Invalid device sync high water: " + error);
    EXPECT_EQ(kv("device-sync-receipt:p2"), "<none>");
    EXPECT_EQ(get_clip_record(store, "r").error().kind, ErrorKind::NotFound);  // rolled back with the receipt
  }
}

TEST_F(DeviceSyncReceiptsTest, OnlyTheNewest1024ReceiptsRemain) {
  ASSERT_TRUE(kv_set(store, "other", "kept").has_value());
  // 1024 receipts stored earlier, oldest first.
  ASSERT_TRUE(store.connection
                  .execute_batch("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<1023) "
                                 "INSERT INTO kv(key,value) SELECT 'device-sync-receipt:'||i, '{}' FROM n")
                  .has_value());
  EXPECT_EQ(count("SELECT count(*) FROM kv WHERE key GLOB 'device-sync-receipt:*'"), 1024);
  EXPECT_TRUE(*receive("device-sync-receipt:last", R"({"origin":"o","sequence":2})"));
  EXPECT_EQ(count("SELECT count(*) FROM kv WHERE key GLOB 'device-sync-receipt:*'"), 1024);
  EXPECT_EQ(kv("device-sync-receipt:0"), "<none>");  // the oldest went
  EXPECT_NE(kv("device-sync-receipt:1"), "<none>");
  EXPECT_EQ(kv("other"), "kept");
}

TEST_F(DeviceSyncReceiptsTest, AReceivedDuplicateOfTheNewestTwentyIsNotStoredAgain) {
  std::vector<ClipRecord> history;
  for (int i = 0; i < 21; ++i) history.push_back(testing::text_record("h" + std::to_string(i), 1'000 * (21 - i)));
  ASSERT_TRUE(insert_clip_records(store, history).has_value());

  ClipRecord same_as_newest = testing::text_record("r1", 50'000);
  same_as_newest.body_text = history[0].body_text;
  EXPECT_TRUE(*receive("device-sync-receipt:1", R"({"origin":"o","sequence":1,"ack":null})", same_as_newest));
  EXPECT_EQ(kv("device-sync-receipt:1"),
            R"({"origin":"o","sequence":1,"ack":{"history":"duplicate","historyId":"h0"}})");
  EXPECT_EQ(get_clip_record(store, "r1").error().kind, ErrorKind::NotFound);

  ClipRecord same_as_21st = testing::text_record("r2", 50'000);
  same_as_21st.body_text = history[20].body_text;
  EXPECT_TRUE(*receive("device-sync-receipt:2", R"({"origin":"o","sequence":2,"ack":{"seen":true}})", same_as_21st));
  EXPECT_TRUE(get_clip_record(store, "r2").has_value());
  EXPECT_EQ(kv("device-sync-receipt:2"), R"({"origin":"o","sequence":2,"ack":{"seen":true}})");

  ClipRecord duplicate_again = testing::text_record("r3", 60'000);
  duplicate_again.body_text = history[5].body_text;
  EXPECT_TRUE(*receive("device-sync-receipt:3", R"({"ack":{"seen":true},"origin":"o","sequence":3})", duplicate_again));
  EXPECT_EQ(kv("device-sync-receipt:3"),
            R"({"ack":{"seen":true,"history":"duplicate","historyId":"h5"},"origin":"o","sequence":3})");
}

}  // namespace
}  // namespace vantrell
