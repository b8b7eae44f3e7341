#include "core/store/file_history_maintenance.h"

#include <gtest/gtest.h>

#include "core/store/history_changes.h"
#include "core/store/history_records.h"
#include "core/store/newer_layout_test_support.h"
#include "core/store/record_dispatch.h"
#include "core/store/store_kv.h"
#include "core/store/store_test_support.h"

namespace vantrell {
namespace {

ClipRecord file_item(std::string id, std::vector<std::string> paths, bool pinned = false) {
  ClipRecord record = testing::text_record(std::move(id), 1'000, 0, pinned);
  record.kind = ClipKind::FileClipItem;
  record.body_text.reset();
  record.file_paths = std::move(paths);
  return record;
}

ClipRecord image_item(std::string id) {
  ClipRecord record = testing::text_record(std::move(id), 2'000);
  record.kind = ClipKind::ImageClipItem;
  record.body_text.reset();
  record.image_path = "C:\\Temp\\shot.png";
  return record;
}

FileHistoryReplacement replacement_of(const ClipRecord& record, std::string path = "C:\\Data\\Image\\kept.png") {
  return {record, std::move(path), "new-hash", "new-phash"};
}

class FileHistoryMaintenanceTest : public testing::StoreTest {
 protected:
  HistoryStore store = open();

  ClipRecord stored(ClipRecord record) {
    EXPECT_TRUE(insert_clip_record(store, record).has_value());
    EXPECT_TRUE(kv_set(store, std::string(kFileHistoryMissingKeyPrefix) + record.id, "1").has_value());
    return *get_clip_record(store, record.id);
  }
  bool marked(std::string_view id) {
    return kv_get(store, std::string(kFileHistoryMissingKeyPrefix) + std::string(id))->has_value();
  }
};

TEST_F(FileHistoryMaintenanceTest, ImageAndFileRecordsByIds) {
  stored(file_item("f", {"C:\\a.txt"}));
  stored(image_item("i"));
  stored(testing::text_record("t", 1));
  std::vector<std::string> ids = {"i", "t", "missing", "f", "i"};
  for (int n = 0; n < 40; ++n) ids.push_back("f");  // beyond the first 32: ignored
  auto records = image_file_records_by_ids(store, ids);
  ASSERT_TRUE(records.has_value()) << records.error().to_string();
  EXPECT_EQ(testing::ids_of(*records).size(), 30u);
  EXPECT_EQ(testing::ids_of(*records)[0], "i");
  EXPECT_EQ(testing::ids_of(*records)[1], "f");
  EXPECT_EQ(testing::ids_of(*records)[2], "i");
  EXPECT_TRUE(image_file_records_by_ids(store, {})->empty());
}

TEST_F(FileHistoryMaintenanceTest, ReplacementsAndRemovalsOfItemsThatDidNotChange) {
  const ClipRecord file = stored(file_item("file", {"C:\\Temp\\shot.png"}));
  const ClipRecord both = stored(image_item("both"));
  const ClipRecord edited = stored(image_item("edited"));
  const ClipRecord gone = stored(image_item("gone"));
  const ClipRecord pinned_later = stored(image_item("pinned-later"));
  ClipRecord edit = edited;
  edit.title = "changed after the maintenance looked";
  ASSERT_TRUE(update_clip_record(store, edit).has_value());
  ClipRecord pin = pinned_later;
  pin.is_top = true;
  ASSERT_TRUE(update_clip_record(store, pin).has_value());

  const std::vector<FileHistoryReplacement> replacements = {
      replacement_of(file), replacement_of(both), replacement_of(edited), replacement_of(image_item("absent"))};
  const std::vector<ClipRecord> vanished = {both, gone, edited, pinned_later, testing::text_record("text", 1)};
  auto applied = apply_file_history_maintenance(store, replacements, vanished);
  ASSERT_TRUE(applied.has_value()) << applied.error().to_string();
  ASSERT_EQ(testing::ids_of(applied->updated), (std::vector<std::string>{"file", "both"}));
  EXPECT_EQ(applied->removed_ids, std::vector<std::string>{"gone"});

  const ClipRecord replaced = *get_clip_record(store, "file");
  EXPECT_EQ(replaced.kind, ClipKind::ImageClipItem);
  EXPECT_EQ(replaced.image_path, "C:\\Data\\Image\\kept.png");
  EXPECT_TRUE(replaced.file_paths.empty());
  EXPECT_EQ(replaced.content_hash, "new-hash");
  EXPECT_EQ(replaced.perceptual_hash, "new-phash");
  EXPECT_FALSE(marked("file"));
  EXPECT_FALSE(marked("gone"));
  EXPECT_TRUE(marked("edited"));
  EXPECT_EQ(get_clip_record(store, "edited")->image_path, "C:\\Temp\\shot.png");
  EXPECT_TRUE(get_clip_record(store, "pinned-later").has_value());
}

TEST_F(FileHistoryMaintenanceTest, AnUnusableReplacementStopsEverything) {
  const ClipRecord good = stored(image_item("good"));
  const ClipRecord two_files = stored(file_item("two", {"C:\\a", "C:\\b"}));
  const std::vector<std::vector<FileHistoryReplacement>> bad = {
      {replacement_of(good), replacement_of(two_files)},
      {replacement_of(good), replacement_of(good, "relative.png")},
      {replacement_of(good), replacement_of(good, "  ")},
      {replacement_of(good), {good, "C:\\x.png", " ", ""}},
  };
  for (const auto& replacements : bad) {
    auto applied = apply_file_history_maintenance(store, replacements, {});
    ASSERT_FALSE(applied.has_value());
    EXPECT_EQ(applied.error().to_string(), "core storage: Invalid prepared file history image replacement.");
  }
  EXPECT_EQ(get_clip_record(store, "good")->image_path, "C:\\Temp\\shot.png");
}

TEST_F(FileHistoryMaintenanceTest, NotOnTheNewerLayout) {
  HistoryStore newer = testing::open_isolated_newer_layout_store(fs(), clock());
  ASSERT_TRUE(insert_clip_record(newer, file_item("f", {"C:\\a"})).has_value());
  const std::vector<std::string> ids = {"f"};
  EXPECT_TRUE(image_file_records_by_ids(newer, ids)->empty());
  EXPECT_TRUE(apply_file_history_maintenance(newer, {}, {}).has_value());
  const std::vector<ClipRecord> vanished = {file_item("f", {"C:\\a"})};
  EXPECT_EQ(apply_file_history_maintenance(newer, {}, vanished).error().to_string(),
            "core storage: File history maintenance is not enabled for the isolated core candidate.");
}

}  // namespace
}  // namespace vantrell
