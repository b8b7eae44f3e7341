#include "core/settings/favorite_conversions.h"

#include <gtest/gtest.h>

#include "core/clipboard_formats/test_paste_desktop.h"

namespace vantrell {
namespace {

TEST(NewFavoriteFromPath, FileFolderRootAndUnreachablePaths) {
  testing::PasteDesktop desk;
  ASSERT_TRUE(desk.fs().create_directory_all("C:\\Work\\Reports").has_value());
  const FavorRecord folder = new_favorite_from_path(desk.fs(), desk.clock(), "C:\\Work\\Reports", "p1");
  EXPECT_EQ(folder.kind, ClipKind::FileClipItem);
  EXPECT_FALSE(folder.is_folder);
  EXPECT_EQ(folder.name, "Reports");
  EXPECT_EQ(folder.file_paths, std::vector<std::string>{"C:\\Work\\Reports"});
  EXPECT_EQ(folder.parent_id, "p1");
  EXPECT_EQ(folder.id.size(), 32u);

  EXPECT_EQ(new_favorite_from_path(desk.fs(), desk.clock(), "C:\\", std::nullopt).name, "C:\\");
  EXPECT_NE(new_favorite_from_path(desk.fs(), desk.clock(), "C:\\", std::nullopt).id,
            new_favorite_from_path(desk.fs(), desk.clock(), "C:\\", std::nullopt).id);

  const std::string missing = "C:\\Missing\\" + std::string(30, 'x');  // 41 characters
  const FavorRecord text = new_favorite_from_path(desk.fs(), desk.clock(), missing, std::nullopt);
  EXPECT_EQ(text.kind, ClipKind::TextClipItem);
  EXPECT_EQ(text.name, missing.substr(0, 40));
  EXPECT_EQ(text.body_text, missing);
  EXPECT_TRUE(text.file_paths.empty());
}

TEST(FavoriteToClipRecord, FoldersRefusedAndSourceDefaulted) {
  FavorRecord favorite;
  favorite.id = "f1";
  favorite.name = "Note";
  favorite.body_text = "hello";
  const ClipRecord record = *favorite_to_clip_record(favorite);
  EXPECT_EQ(record.title, "Note");
  EXPECT_EQ(record.source_process_name, "favor");
  EXPECT_FALSE(record.is_top);
  favorite.source_process_name = "Code.exe";
  EXPECT_EQ(favorite_to_clip_record(favorite)->source_process_name, "Code.exe");
  favorite.is_folder = true;
  EXPECT_EQ(favorite_to_clip_record(favorite).error(), Error::not_found("Favorite not found."));
  favorite.is_folder = false;
  favorite.kind = ClipKind::FavoriteClipItem;
  EXPECT_FALSE(favorite_to_clip_record(favorite));
}

TEST(PrepareFavoriteResources, OlderRecordsCopyNewerRecordsMustLocate) {
  testing::PasteDesktop desk;
  ASSERT_TRUE(desk.fs().create_directory_all("C:\\Data\\Image\\Temp").has_value());
  ASSERT_TRUE(desk.fs().write_file("C:\\Data\\Image\\Temp\\a.png", "png").has_value());
  ClipRecord image;
  image.kind = ClipKind::ImageClipItem;
  image.image_path = "C:\\Data\\Image\\Temp\\a.png";
  ASSERT_TRUE(prepare_favorite_resources(desk.fs(), image, "C:\\Data\\FavorImages"));
  EXPECT_EQ(image.image_path, "C:\\Data\\FavorImages\\a.png");

  ClipRecord gone = image;
  gone.image_path = "C:\\Data\\Image\\Temp\\gone.png";
  ASSERT_TRUE(prepare_favorite_resources(desk.fs(), gone, "C:\\Data\\FavorImages"));
  EXPECT_EQ(gone.image_path, "C:\\Data\\Image\\Temp\\gone.png");

  ClipRecord rich;
  rich.kind = ClipKind::QQRichTextItem;
  rich.qq_rich_text = "   ";
  ASSERT_TRUE(prepare_favorite_resources(desk.fs(), rich, "C:\\Data\\FavorImages"));
  EXPECT_EQ(rich.qq_rich_text, "   ");

  ClipRecord newer = image;
  newer.image_path.reset();
  newer.storage_revision = "core2:1";
  EXPECT_FALSE(prepare_favorite_resources(desk.fs(), newer, "C:\\Data\\FavorImages"));
  EXPECT_EQ(prepare_favorite_resources(desk.fs(), newer, "FavorImages").error().message, "图片库缺少数据根。");
}

}  // namespace
}  // namespace vantrell
