#include "core/model/favor_record_forms.h"

#include <gtest/gtest.h>

#include "core/model/content_hash.h"

namespace vantrell {
namespace {

TEST(FavorRecordForms, BetweenRecordsAndFavourites) {
  ManualClock clock(UtcDateTime{1'700'000'000, 5});
  const ClipRecord base = new_clip_record_base("app.exe", clock);
  EXPECT_EQ(base.id.size(), 32u);
  EXPECT_EQ(base.body_text, std::nullopt);
  EXPECT_EQ(base.content_hash, content_hash_text(""));
  EXPECT_EQ(base.create_time, (UtcDateTime{1'700'000'000, 5}));
  EXPECT_EQ(base.source_process_name, "app.exe");

  ClipRecord record = base;
  record.title = "  Named  ";
  record.body_text = "body";
  record.file_paths = {"C:\\a"};
  record.execute_param = "p";
  clock.advance(std::chrono::seconds(1));
  FavorRecord favorite = favor_record_from_clip(record, "folder", clock);
  EXPECT_NE(favorite.id, record.id);
  EXPECT_EQ(favorite.name, "Named");
  EXPECT_EQ(favorite.parent_id, "folder");
  EXPECT_EQ(favorite.source_clip_id, record.id);
  EXPECT_EQ(favorite.file_paths, record.file_paths);
  EXPECT_EQ(favorite.execute_param, "p");
  EXPECT_EQ(favorite.create_time, (UtcDateTime{1'700'000'001, 5}));
  EXPECT_FALSE(favorite.is_folder);
  record.title = " ";
  EXPECT_EQ(favor_record_from_clip(record, std::nullopt, clock).name, "body");

  favorite.is_folder = true;
  favorite.storage_revision = "rev";
  const ClipRecord form = clip_record_from_favor(favorite, clock);
  EXPECT_EQ(form.id, favorite.id);
  EXPECT_EQ(form.kind, ClipKind::FavoriteClipItem);
  EXPECT_EQ(form.title, "Named");
  EXPECT_EQ(form.storage_revision, "rev");
  EXPECT_EQ(form.create_time, favorite.create_time);
  EXPECT_EQ(form.content_hash, content_hash_text(""));
  EXPECT_EQ(form.body_text, "body");
}

}  // namespace
}  // namespace vantrell
