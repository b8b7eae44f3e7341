#include "core/model/favor_text_forms.h"

#include <gtest/gtest.h>

#include "platform/sim/temp_drive.h"

// GCC 12 sees overlapping copies inside std::string's inlined code in this file (its bug 105329): false positives.
#pragma GCC diagnostic ignored "-Wrestrict"

namespace vantrell {
namespace {

FavorRecord favor(ClipKind kind, std::string name = "", std::optional<std::string> body = std::nullopt) {
  FavorRecord f;
  f.id = "f";
  f.kind = kind;
  f.name = std::move(name);
  f.body_text = std::move(body);
  return f;
}

TEST(FavorDisplayText, ByKind) {
  FavorRecord folder = favor(ClipKind::TextClipItem, "F", "body");
  folder.is_folder = true;
  EXPECT_EQ(favor_item_display_text(folder), "【收藏夹】");
  EXPECT_EQ(favor_item_display_text(favor(ClipKind::TextClipItem, "n", "body")), "body");
  EXPECT_EQ(favor_item_display_text(favor(ClipKind::HtmlClipItem)), "");
  FavorRecord files = favor(ClipKind::FileClipItem);
  files.file_paths = {"C:\\a", "C:\\b"};
  EXPECT_EQ(favor_item_display_text(files), "C:\\a,C:\\b");
  EXPECT_EQ(favor_item_display_text(favor(ClipKind::LinkClipItem, "Site", "https://x")), "Site\r\nhttps://x");
  EXPECT_EQ(favor_item_display_text(favor(ClipKind::CmdClipItem, "n", "dir")), "【命令】");
  EXPECT_EQ(favor_item_display_text(favor(ClipKind::FavoriteClipItem)), "【收藏夹】");
  EXPECT_EQ(favor_item_display_text(favor(ClipKind::StepClipItem, "n", "plain steps\nmore")), "plain steps");
  FavorRecord act = favor(ClipKind::ActionClipItem, "Name", R"({"Id": "a"})");
  act.execute_param = "p";
  EXPECT_EQ(favor_item_display_text(act), "动作：Name\r\n参数：p\r\n");
  act.body_text = R"({"Id": "a", "Name": "Data title"})";
  EXPECT_EQ(favor_action_display_name(act), "Data title");
}

TEST(FavorPreviewText, NameFirstThenByKind) {
  EXPECT_EQ(favor_item_preview_text(favor(ClipKind::TextClipItem, "  My text  ", "body")), "My text");
  EXPECT_EQ(favor_item_preview_text(favor(ClipKind::TextClipItem, " ", "body")), "body");
  FavorRecord image = favor(ClipKind::ImageClipItem);
  image.image_path = "C:\\i.png";
  EXPECT_EQ(favor_item_preview_text(image), "C:\\i.png");
  FavorRecord files = favor(ClipKind::FileClipItem);
  EXPECT_EQ(favor_item_preview_text(files), "");
  files.file_paths = {"C:\\dir\\a.txt", "C:\\b"};
  EXPECT_EQ(favor_item_preview_text(files), "a.txt");
  FavorRecord act = favor(ClipKind::ActionClipItem, "", R"({"Title": "Run"})");
  EXPECT_EQ(favor_item_preview_text(act), "Run");
  act.execute_param = "line one\r\nline two";
  EXPECT_EQ(favor_item_preview_text(act), "Run:line one");
  EXPECT_EQ(favor_item_preview_text(favor(ClipKind::LinkClipItem, "", "https://x")), "\r\nhttps://x");
}

class FavorIcons : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs().create_directory("C:\\Folder"));
    ASSERT_TRUE(fs().write_file("C:\\pic.png", "p"));
  }
  platform::FileSystem& fs() { return drive.fs(); }
  platform::sim::TempDrive drive;
};

TEST_F(FavorIcons, IconSourceByKind) {
  FavorRecord image = favor(ClipKind::ImageClipItem);
  image.image_path = "  C:\\pic.png ";
  EXPECT_EQ(favor_item_icon_source(image, fs()), "C:\\pic.png");
  image.image_path = "C:\\missing.png";
  EXPECT_EQ(favor_item_icon_source(image, fs()), "");
  image.image_path = "C:\\Folder";  // a folder is no image file
  EXPECT_EQ(favor_item_icon_source(image, fs()), "");

  FavorRecord files = favor(ClipKind::FileClipItem);
  EXPECT_EQ(favor_item_icon_source(files, fs()), "");
  files.file_paths = {" ", "C:\\b"};
  EXPECT_EQ(favor_item_icon_source(files, fs()), "");
  files.file_paths = {" C:\\anything.doc "};
  EXPECT_EQ(favor_item_icon_source(files, fs()), "icon:C:\\anything.doc");

  EXPECT_EQ(favor_item_icon_source(favor(ClipKind::ActionClipItem, "", R"({"Presentation": {"Icon": "fa:X"}})"), fs()),
            "fa:X");
  EXPECT_EQ(favor_item_icon_source(favor(ClipKind::ActionClipItem, "", "bare"), fs()), "");
  EXPECT_EQ(favor_item_icon_source(favor(ClipKind::TextClipItem, "", "t"), fs()), "");
}

TEST_F(FavorIcons, IconFallsBackToTheKindsSetting) {
  UserIcon icons;
  icons.text = " fa:Light_Text ";
  icons.file = "fa:Light_File";
  icons.directory = "fa:Light_Dir";

  FavorRecord folder = favor(ClipKind::TextClipItem, "F");
  folder.is_folder = true;
  EXPECT_EQ(favor_item_icon(folder, UserIcon{}, fs()), "fa:Light_Folder");
  EXPECT_EQ(favor_item_icon(favor(ClipKind::FavoriteClipItem), UserIcon{}, fs()), "fa:Light_Folder");
  EXPECT_EQ(favor_item_icon(favor(ClipKind::TextClipItem), icons, fs()), "fa:Light_Text");
  EXPECT_EQ(favor_item_icon(favor(ClipKind::LinkClipItem), icons, fs()), "");

  FavorRecord own = favor(ClipKind::TextClipItem);
  own.icon = "  fa:Own ";
  EXPECT_EQ(favor_item_icon(own, icons, fs()), "fa:Own");

  FavorRecord act = favor(ClipKind::ActionClipItem, "", R"({"Icon": "  fa:Act  "})");
  EXPECT_EQ(favor_item_icon(act, icons, fs()), "fa:Act");

  // The content's icon wins over the kind's; the kind label of a file
  // favourite depends on whether its first path is a folder.
  FavorRecord dir = favor(ClipKind::FileClipItem);
  dir.file_paths = {"C:\\folder"};
  EXPECT_EQ(favor_item_icon(dir, icons, fs()), "icon:C:\\folder");

  dir.file_paths.clear();
  EXPECT_EQ(favor_item_icon(dir, icons, fs()), "fa:Light_File");

  FavorRecord image = favor(ClipKind::ImageClipItem);
  image.image_path = "C:\\gone.png";
  EXPECT_EQ(favor_item_icon(image, icons, fs()), "");
}

}  // namespace
}  // namespace vantrell
