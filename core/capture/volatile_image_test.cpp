#include "core/capture/volatile_image.h"

#include <gtest/gtest.h>

#include "core/clipboard_formats/test_paste_desktop.h"
#include "core/image/png_encode.h"
#include "core/image/testing/image_fixtures.h"

namespace vantrell {
namespace {

constexpr std::string_view kTemp = "C:\\Users\\me\\AppData\\Local\\Temp";

TEST(VolatileImagePath, KnownFoldersAndTheSystemTemporaryFolder) {
  struct Case {
    std::string_view path;
    bool volatile_image;
  };
  for (const Case& c : {
           Case{"C:\\Users\\me\\AppData\\Local\\Temp\\shot.png", true},
           Case{"c:\\users\\ME\\appdata\\local\\temp\\sub\\shot.JPG", true},
           Case{"C:\\Users\\me\\AppData\\Local\\Temp\\notes.txt", false},
           Case{"C:\\Users\\me\\AppData\\Local\\Temp\\.png", false},
           Case{"D:\\PixPin\\Temp\\a.webp", true},
           Case{"D:\\x\\Tencent\\WeType\\ClipboardTmp\\a.gif", true},
           Case{"D:\\xwechat_files\\wxid_1\\temp\\RWTemp\\a.bmp", true},
           Case{"D:\\xwechat_files\\temp\\RWTemp\\a.bmp", false},
           Case{"D:\\Pictures\\a.png", false},
           Case{"C:\\Users\\me\\AppData\\Local\\Temp\\..\\a.png", false},
           Case{"Temp\\a.png", false},
       }) {
    EXPECT_EQ(is_volatile_image_path(c.path, kTemp), c.volatile_image) << c.path;
  }
  EXPECT_FALSE(is_volatile_image_path("C:\\a.png", "C:\\"));
}

TEST(VolatileImage, PublishedIntoTheCaptureFolderOrLeftWithACode) {
  testing::PasteDesktop desk;
  ASSERT_TRUE(desk.fs().create_directory_all(std::string(kTemp)).has_value());
  const std::string shot = std::string(kTemp) + "\\shot.png";
  const auto png = image::encode_png(image::testing::pattern_image(4, 4));
  ASSERT_TRUE(png);
  ASSERT_TRUE(desk.fs().write_file(shot, std::string(png->begin(), png->end())).has_value());
  ClipRecord files;
  files.kind = ClipKind::FileClipItem;
  files.file_paths = {shot};
  files.body_text = shot;

  auto published = publish_volatile_image(desk.fs(), files, "C:\\Data\\Image\\Temp", kTemp);
  ASSERT_TRUE(published && *published);
  const ClipRecord& image = **published;
  EXPECT_EQ(image.kind, ClipKind::ImageClipItem);
  EXPECT_TRUE(image.file_paths.empty());
  EXPECT_EQ(image.body_text, "");
  EXPECT_TRUE(image.image_path->starts_with("C:\\Data\\Image\\Temp\\volatile-")) << *image.image_path;
  EXPECT_TRUE(image.image_path->ends_with(".png"));
  EXPECT_EQ(image.image_path->size(), std::string("C:\\Data\\Image\\Temp\\volatile-").size() + 36 + 4);
  EXPECT_EQ(desk.fs().read_file(*image.image_path), desk.fs().read_file(shot));

  files.file_paths = {"D:\\Pictures\\a.png"};
  EXPECT_FALSE(*publish_volatile_image(desk.fs(), files, "C:\\Data\\Image\\Temp", kTemp));

  struct Bad {
    std::string bytes;
    std::string_view code;
  };
  for (const Bad& bad : {Bad{"not a picture", "volatile_image_invalid"},
                         Bad{std::string(png->begin(), png->begin() + 40), "volatile_image_decode_failed"}}) {
    ASSERT_TRUE(desk.fs().write_file(shot, bad.bytes).has_value());
    files.file_paths = {shot};
    auto refused = publish_volatile_image(desk.fs(), files, "C:\\Data\\Image\\Temp", kTemp);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, bad.code);
  }
  files.file_paths = {std::string(kTemp) + "\\gone.png"};
  EXPECT_EQ(publish_volatile_image(desk.fs(), files, "C:\\Data\\Image\\Temp", kTemp).error().message,
            "volatile_image_source_unavailable");
}

}  // namespace
}  // namespace vantrell
