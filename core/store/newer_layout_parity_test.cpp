#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "core/json/json_reader.h"
#include "core/model/content_hash.h"
#include "core/model/favor_record_forms.h"
#include "core/store/device_sync_receipts.h"
#include "core/store/favorites_store.h"
#include "core/store/history_changes.h"
#include "core/store/history_queries.h"
#include "core/store/history_records.h"
#include "core/store/newer_layout_test_support.h"
#include "core/store/record_dispatch.h"
#include "core/store/store_kv.h"
#include "core/store/usage_store.h"

// GCC 12 sees overlapping copies inside std::string's inlined code in this file (its bug 105329): false positives.
#pragma GCC diagnostic ignored "-Wrestrict"

namespace vantrell {
namespace {

using testing::kNewerLayoutDatabase;

ClipRecord text_item(std::string id, std::int64_t create_ms, std::int32_t sub_index = 0, bool pinned = false) {
  ClipRecord record = testing::text_record(std::move(id), create_ms, sub_index, pinned);
  record.content_hash = content_hash_text(*record.body_text);
  return record;
}

template <class T>
std::string failure_or(const Result<T>& result, const std::function<std::string(const T&)>& describe) {
  return result ? describe(*result) : "error " + result.error().to_string();
}

std::string status_text(const Status& status) { return status ? "ok" : "error " + status.error().to_string(); }

std::string ids_text(const std::vector<ClipRecord>& records) {
  std::string text;
  for (const ClipRecord& record : records) text += record.id + (record.is_top ? "* " : " ");
  return text;
}

std::string record_text(const ClipRecord& record) {
  return record.id + " body=" + record.body_text.value_or("-") + " top=" + std::to_string(record.is_top) +
         " sub=" + std::to_string(record.sub_index) + " created=" + std::to_string(record.create_time.unix_ms()) +
         " uses=" + std::to_string(record.usage_count) +
         " last=" + (record.last_access ? std::to_string(record.last_access->unix_ms()) : "-") +
         " hash=" + record.content_hash;
}

std::string favorite_text(const FavorRecord& favorite) {
  std::string children;
  for (const std::string& child : favorite.children) children += child + ",";
  return favorite.id + " folder=" + std::to_string(favorite.is_folder) + " parent=" + favorite.parent_id.value_or("-") +
         " name=" + favorite.name + " children=" + children + " body=" + favorite.body_text.value_or("-") +
         " source=" + favorite.source_clip_id.value_or("-");
}

std::string favorites_text(HistoryStore& store) {
  return failure_or<std::vector<FavorRecord>>(list_favor_items(store), [](const std::vector<FavorRecord>& list) {
    std::string text;
    for (const FavorRecord& favorite : list) text += "[" + favorite_text(favorite) + "] ";
    return text;
  });
}

FavorRecord folder(std::string id, std::optional<std::string> parent, std::int64_t create_ms) {
  FavorRecord favorite = testing::favor_record(std::move(id), std::move(parent), true, create_ms);
  favorite.kind = ClipKind::FavoriteClipItem;
  return favorite;
}

// One history or favourite operation and the text of its outcome; the same
// list runs on a relational store and on an isolated newer-layout store.
struct Step {
  std::string_view name;
  std::function<std::string(HistoryStore&)> run;
};

const std::vector<Step>& steps() {
  static const std::vector<Step> list = {
      {"insert batch",
       [](HistoryStore& s) {
         return status_text(
             insert_clip_records(s, {text_item("a", 100'000), text_item("b", 200'000), text_item("c", 200'000, 1),
                                     text_item("d", 300'000), text_item("e", 50'000, 0, true)}));
       }},
      {"insert one",
       [](HistoryStore& s) {
         return failure_or<std::string>(insert_clip_record(s, text_item("f", 400'000)),
                                        [](const std::string& id) { return id; });
       }},
      {"insert existing id",
       [](HistoryStore& s) { return std::to_string(insert_clip_record(s, text_item("f", 1)).has_value()); }},
      {"load", [](HistoryStore& s) { return failure_or<std::vector<ClipRecord>>(load_history_records(s), ids_text); }},
      {"latest", [](HistoryStore& s) { return failure_or<std::vector<ClipRecord>>(latest_clip_records(s), ids_text); }},
      {"get", [](HistoryStore& s) { return failure_or<ClipRecord>(get_clip_record(s, "c"), record_text); }},
      {"get missing", [](HistoryStore& s) { return failure_or<ClipRecord>(get_clip_record(s, "zz"), record_text); }},
      {"index",
       [](HistoryStore& s) {
         HistoryIndexFilter filter;
         filter.needs_text = true;
         filter.passes = [](ClipKind, bool pinned, std::optional<std::string_view> text) {
           return pinned || (text && (text->ends_with('b') || text->ends_with('d')));
         };
         return failure_or<std::vector<HistoryIndexEntry>>(query_history_index(s, filter), [](const auto& entries) {
           std::string text;
           for (const HistoryIndexEntry& entry : entries) {
             text += entry.id + "@" + std::to_string(entry.create_time_ms) + (entry.pinned ? "* " : " ");
           }
           return text;
         });
       }},
      {"by ids",
       [](HistoryStore& s) {
         const std::vector<std::string> ids = {"b", "zz", "d", "b"};
         return failure_or<std::unordered_map<std::string, ClipRecord>>(
             load_clip_records_by_ids(s, ids), [](const auto& found) {
               std::set<std::string> keys;
               for (const auto& [id, record] : found) keys.insert(id + "=" + record.body_text.value_or(""));
               std::string text;
               for (const std::string& key : keys) text += key + " ";
               return text;
             });
       }},
      {"window",
       [](HistoryStore& s) { return failure_or<std::vector<ClipRecord>>(history_window_records(s, 3), ids_text); }},
      {"use twice",
       [](HistoryStore& s) {
         (void)record_usage(s, "clip_item_b");
         return failure_or<UsageValue>(record_usage(s, "clip_item_b"), [](const UsageValue& usage) {
           return std::to_string(usage.count) + "@" + std::to_string(usage.last_use->unix_ms());
         });
       }},
      {"get used", [](HistoryStore& s) { return failure_or<ClipRecord>(get_clip_record(s, "b"), record_text); }},
      {"edit",
       [](HistoryStore& s) {
         ClipRecord record = *get_clip_record(s, "b");
         record.body_text = "edited";
         record.content_hash = content_hash_text("edited");  // the newer layout derives it from the text
         record.is_top = true;
         const std::string updated = status_text(update_history_record(s, record, TextPatch{}));
         return updated + " " + failure_or<ClipRecord>(get_clip_record(s, "b"), record_text);
       }},
      {"counts",
       [](HistoryStore& s) {
         return failure_or<HistoryCounts>(count_history_items(s), [](const HistoryCounts& counts) {
           return std::to_string(counts.unpinned) + "/" + std::to_string(counts.pinned);
         });
       }},
      {"delete missing", [](HistoryStore& s) { return status_text(delete_clip_record_checked(s, "zz")); }},
      {"delete two",
       [](HistoryStore& s) {
         const std::vector<std::string> ids = {"a", "zz", "c"};
         return failure_or<std::uint64_t>(delete_clip_records(s, ids),
                                          [](std::uint64_t n) { return std::to_string(n); });
       }},
      {"trim",
       [](HistoryStore& s) {
         return failure_or<std::vector<std::string>>(trim_history(s, 1), [](const std::vector<std::string>& ids) {
           std::string text;
           for (const std::string& id : ids) text += id + " ";
           return text;
         });
       }},
      {"load after",
       [](HistoryStore& s) { return failure_or<std::vector<ClipRecord>>(load_history_records(s), ids_text); }},
      {"add favourites",
       [](HistoryStore& s) {
         const std::vector<FavorRecord> added = {folder("F", std::nullopt, 1'000),
                                                 testing::favor_record("x", "F", false, 2'000),
                                                 testing::favor_record("y", "F", false, 3'000)};
         const std::string added_text = status_text(add_favor_items(s, added, -1));
         return added_text + " " + favorites_text(s);
       }},
      {"add under a non-folder",
       [](HistoryStore& s) {
         const std::vector<FavorRecord> added = {testing::favor_record("z", "x", false, 4'000)};
         const std::string added_text = status_text(add_favor_items(s, added, 0));
         return added_text + " " + favorites_text(s);
       }},
      {"favourite a history item",
       [](HistoryStore& s) {
         const ClipRecord source = *get_clip_record(s, "b");
         FavorRecord copy = favor_record_from_clip(source, "F", *s.clock);
         copy.id = "copy";
         const std::string saved =
             status_text(favorite_clip_record(s, copy, "clip_item", "b", source.storage_revision));
         return saved + " " + favorites_text(s);
       }},
      {"rename folder",
       [](HistoryStore& s) {
         FavorRecord renamed = *get_favor_item(s, "F");
         renamed.name = "Renamed";
         renamed.children = {"y", "x", "copy"};
         const std::string updated = status_text(update_favor_item(s, renamed));
         return updated + " " + favorites_text(s);
       }},
      {"delete subtree",
       [](HistoryStore& s) {
         const std::vector<std::string> ids = {"F", "x", "none"};
         const std::string deleted =
             failure_or<std::vector<std::string>>(delete_favor_subtree(s, ids), [](const auto& roots) {
               std::string text;
               for (const std::string& id : roots) text += id + " ";
               return text;
             });
         return deleted + favorites_text(s);
       }},
      {"sync receipts",
       [](HistoryStore& s) {
         ClipRecord same = text_item("received-1", 500'000);
         same.body_text = "edited";
         ClipRecord fresh = text_item("received-2", 600'000);
         auto first = store_device_sync_receipt(s, "device-sync-receipt:1", R"({"origin":"o","sequence":7})", same, {});
         auto second =
             store_device_sync_receipt(s, "device-sync-receipt:2", R"({"origin":"o","sequence":3})", fresh, {});
         std::string text = std::to_string(first.value_or(false)) + std::to_string(second.value_or(false));
         text += " " + kv_get(s, "device-sync-receipt:1")->value_or("-");
         text += " " + kv_get(s, "device-sync-high-water:o")->value_or("-");
         return text + " " + failure_or<std::vector<ClipRecord>>(load_history_records(s), ids_text);
       }},
  };
  return list;
}

class NewerLayoutParityTest : public testing::StoreTest {};

TEST_F(NewerLayoutParityTest, HistoryOperationsGiveTheSameResultsOnBothLayouts) {
  HistoryStore relational = open();
  HistoryStore newer = testing::open_isolated_newer_layout_store(fs(), clock());
  for (const Step& step : steps()) {
    const std::string expected = step.run(relational);
    const std::string actual = step.run(newer);
    EXPECT_EQ(actual, expected) << step.name;
  }
}

TEST_F(NewerLayoutParityTest, TheOrdinaryOpeningRefusesTheNewerLayout) {
  { HistoryStore isolated = testing::open_isolated_newer_layout_store(fs(), clock()); }
  auto refused = open_history_store(fs(), clock(), kNewerLayoutDatabase);
  ASSERT_FALSE(refused.has_value());
  EXPECT_TRUE(refused.error().message.starts_with("STORAGE_V2_RUNTIME_NOT_READY:")) << refused.error().message;
}

class NewerLayoutStoreTest : public testing::StoreTest {
 protected:
  HistoryStore store = testing::open_isolated_newer_layout_store(fs(), clock());
};

TEST_F(NewerLayoutStoreTest, AStaleRevisionIsRefusedAndTitlesArePatched) {
  ASSERT_TRUE(insert_clip_record(store, text_item("a", 100'000)).has_value());
  const ClipRecord read = *get_clip_record(store, "a");
  ASSERT_TRUE(read.storage_revision.has_value());
  EXPECT_TRUE(read.storage_revision->starts_with("core2:"));

  ClipRecord first = read;
  first.body_text = "first";
  ASSERT_TRUE(update_history_record(store, first, TextPatch{TextPatch::Op::Set, "Title"}).has_value());
  EXPECT_EQ(get_clip_record(store, "a")->title, "Title");
  ClipRecord second = read;
  second.body_text = "second";
  auto refused = update_history_record(store, second, TextPatch{});
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().to_string(),
            "core storage: WRITE_CONFLICT: missing or stale core revision; refresh before saving.");
  EXPECT_EQ(get_clip_record(store, "a")->body_text, "first");

  ClipRecord cleared = *get_clip_record(store, "a");
  ASSERT_TRUE(update_history_record(store, cleared, TextPatch{TextPatch::Op::Clear, ""}).has_value());
  EXPECT_EQ(get_clip_record(store, "a")->title, std::nullopt);
}

TEST_F(NewerLayoutStoreTest, UsageKeysAndCounterLimit) {
  auto refused = record_usage(store, "clip_item_");
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().to_string(), "core storage: Unknown usage key cannot be written by a normal repository.");
  EXPECT_FALSE(record_usage(store, "favor_item_").has_value());
  ASSERT_TRUE(store.connection
                  .execute_batch("INSERT INTO usage_info VALUES('favor_item_f','2024-05-01T10:20:30.000000000Z',"
                                 "2147483647)")
                  .has_value());
  auto full = record_usage(store, "favor_item_f");
  ASSERT_FALSE(full.has_value());
  EXPECT_EQ(full.error().to_string(), "core storage: Usage counter limit reached; update rolled back.");
  EXPECT_EQ(read_usage(store, "favor_item_f")->count, 2147483647);
  EXPECT_EQ(read_usage(store, "favor_item_f")->last_use, (UtcDateTime{1'714'558'830, 0}));
}

TEST_F(NewerLayoutStoreTest, FavouriteParentsMustBeFolders) {
  auto orphan = insert_favor_item(store, testing::favor_record("x", "missing", false), -1);
  ASSERT_FALSE(orphan.has_value());
  EXPECT_EQ(orphan.error().to_string(), "not found: missing");
  ASSERT_TRUE(insert_favor_item(store, testing::favor_record("t", std::nullopt, false), -1).has_value());
  auto under_item = insert_favor_item(store, testing::favor_record("x", "t", false), -1);
  ASSERT_FALSE(under_item.has_value());
  EXPECT_EQ(under_item.error().to_string(), "core storage: Favorite owner is not a folder.");
  EXPECT_EQ(list_favor_items(store)->size(), 1u);  // both attempts rolled back

  auto source =
      favorite_clip_record(store, testing::favor_record("c", std::nullopt, false), "usage_info", "t", std::nullopt);
  ASSERT_FALSE(source.has_value());
  EXPECT_EQ(source.error().to_string(), "core storage: Invalid inheritance source.");
  EXPECT_TRUE(check_favorite_graph(store).has_value());
  EXPECT_EQ(count_stored_history_rows(store).value_or(-1), 0);
}

}  // namespace
}  // namespace vantrell
