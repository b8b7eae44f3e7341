#include "core/storage_core/items/item_reads.h"

#include <gtest/gtest.h>

#include "core/model/content_hash.h"
#include "core/storage_core/items/item_conversions.h"
#include "core/storage_core/items/item_layout_test_support.h"
#include "core/storage_core/items/item_writes.h"

namespace vantrell {
namespace {

class ItemReadsTest : public testing::ItemLayoutTest {
 protected:
  SqlConnection db = open_layout_database();

  // A text item created `second` seconds into the epoch.
  void add(std::string_view scope, std::string id, std::int64_t second, std::int32_t sub_index = 0,
           bool pinned = false) {
    ClipRecord record;
    record.id = std::move(id);
    record.body_text = "text of " + record.id;
    record.content_hash = content_hash_text(*record.body_text);
    record.create_time = UtcDateTime{second, 0};
    record.update_time = record.create_time;
    record.sub_index = sub_index;
    record.is_top = pinned;
    auto row = new_item_row(handle(), record, scope);
    ASSERT_TRUE(row.has_value()) << row.error().message;
    ASSERT_TRUE(insert_item_row(handle(), db, *row).has_value());
  }

  std::vector<std::string> listed(std::string_view scope) {
    auto rows = list_item_rows(db, scope);
    EXPECT_TRUE(rows.has_value()) << (rows ? "" : rows.error().message);
    std::vector<std::string> ids;
    for (const ItemRow& row : *rows) ids.push_back(row.id);
    return ids;
  }

  void exec(std::string_view sql) { ASSERT_TRUE(db.execute_batch(sql).has_value()) << sql; }
};

TEST_F(ItemReadsTest, ListOrders) {
  add(kHistoryScope, "old-pinned", 10, 0, true);
  add(kHistoryScope, "new", 30);
  add(kHistoryScope, "tie-b", 20, 1);
  add(kHistoryScope, "tie-a", 20, 0);
  add(kHistoryScope, "tie-a2", 20, 0);
  EXPECT_EQ(listed("history"), (std::vector<std::string>{"old-pinned", "new", "tie-a", "tie-a2", "tie-b"}));
  // Any scope other than "history" exactly takes the favourite order.
  EXPECT_EQ(listed("History"), std::vector<std::string>{});
  add(kFavoriteScope, "f2", 20);
  add(kFavoriteScope, "f1", 10);
  add(kFavoriteScope, "f3", 20);
  EXPECT_EQ(listed("favorite"), (std::vector<std::string>{"f1", "f2", "f3"}));

  auto latest = latest_history_items(handle(), db, 2);
  ASSERT_TRUE(latest.has_value()) << latest.error().message;
  ASSERT_EQ(latest->size(), 2u);
  EXPECT_EQ((*latest)[0].id, "new");  // the pinned old item comes last here
  EXPECT_EQ((*latest)[1].id, "tie-a");
}

TEST_F(ItemReadsTest, StrictColumnsAndChildren) {
  add(kFavoriteScope, "f", 10);
  EXPECT_EQ(get_item_row(db, kHistoryScope, "f").error().message, "NOT_FOUND:f");
  exec("UPDATE items SET children_json='[]', is_pinned=2");
  auto row = get_item_row(db, kFavoriteScope, "f");
  ASSERT_TRUE(row.has_value()) << row.error().message;
  EXPECT_EQ(row->children, std::vector<std::string>());
  EXPECT_TRUE(row->is_pinned);
  exec("UPDATE items SET children_json=NULL");
  EXPECT_EQ(get_item_row(db, kFavoriteScope, "f")->children, std::nullopt);
  for (std::string_view bad :
       {"UPDATE items SET children_json='[1,2]'", "UPDATE items SET children_json='{}'",
        "UPDATE items SET children_json=NULL, sub_index=4294967296", "UPDATE items SET sub_index=0, is_pinned='yes'"}) {
    exec(bad);
    EXPECT_FALSE(get_item_row(db, kFavoriteScope, "f").has_value()) << bad;
    EXPECT_FALSE(list_item_rows(db, kFavoriteScope).has_value()) << bad;
  }
}

TEST_F(ItemReadsTest, Usage) {
  struct Case {
    std::string_view sql;
    std::optional<ItemUsage> usage;
    std::string_view error;
  };
  const Case cases[] = {
      {"SELECT 1", ItemUsage{}, ""},
      {"INSERT INTO usage_info VALUES('k', NULL, 3)", ItemUsage{std::nullopt, 3}, ""},
      {"INSERT INTO usage_info VALUES('k', '2024-05-01T10:20:30.000000000Z', -5)",
       ItemUsage{UtcDateTime{1'714'558'830, 0}, -5}, ""},
      {"INSERT INTO usage_info VALUES('k', NULL, 2147483648)", std::nullopt, kUsageCountRangeMessage},
      {"INSERT INTO usage_info VALUES('k', '2024-05-01', 2147483648)", std::nullopt, "Invalid persisted UTC time."},
  };
  for (const Case& c : cases) {
    exec("DELETE FROM usage_info");
    exec(c.sql);
    auto usage = read_item_usage(db, "k");
    if (c.usage) {
      ASSERT_TRUE(usage.has_value()) << c.sql << ": " << usage.error().message;
      EXPECT_EQ(*usage, *c.usage) << c.sql;
    } else {
      ASSERT_FALSE(usage.has_value()) << c.sql;
      EXPECT_EQ(usage.error().message, c.error) << c.sql;
    }
  }

  add(kHistoryScope, "h", 10);
  exec("DELETE FROM usage_info; INSERT INTO usage_info VALUES('clip_item_h', '2024-05-01T10:20:30.000000000Z', 4)");
  auto record = get_history_item(handle(), db, "h");
  ASSERT_TRUE(record.has_value()) << record.error().message;
  EXPECT_EQ(record->usage_count, 4);
  EXPECT_EQ(record->last_access, (UtcDateTime{1'714'558'830, 0}));
  EXPECT_EQ(get_history_item(handle(), db, "nope").error().message, "NOT_FOUND:nope");
}

}  // namespace
}  // namespace vantrell
