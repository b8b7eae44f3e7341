#include "core/menus/icon_extract.h"

#include <gtest/gtest.h>

#include "core/menus/icon_test_support.h"

namespace vantrell {
namespace {

using platform::sim::SimIconImage;

class IconExtractTest : public ::testing::Test, protected testing::IconDesktop {
 protected:
  IconExtractServices services() { return IconExtractServices{*fs, *icons}; }
};

TEST_F(IconExtractTest, ResourceReferences) {
  ASSERT_TRUE(fs->write_file("C:\\Windows\\shell.dll", "x"));
  EXPECT_EQ(parse_icon_resource_spec(*fs, "C:\\Windows\\shell.dll,-3"), (IconResourceRef{"C:\\Windows\\shell.dll", -3}));
  EXPECT_EQ(parse_icon_resource_spec(*fs, " C:\\Windows\\shell.dll , +4 "),
            (IconResourceRef{"C:\\Windows\\shell.dll", 4}));
  for (std::string_view bad : {",3", "C:\\Windows\\shell.dll,", "C:\\Windows\\shell.dll,1.5", "C:\\Windows\\shell.dll,-",
                               "C:\\Windows\\shell.dll,+-3",
                               "C:\\Windows\\shell.dll,99999999999", "C:\\missing.dll,3"}) {
    EXPECT_EQ(parse_icon_resource_spec(*fs, bad), std::nullopt) << bad;
  }

  icons->set_resource_icon("C:\\Windows\\shell.dll", -3, SimIconImage::solid(48, 10, 20, 30, 255));
  auto png = extract_icon_png(services(), "C:\\Windows\\shell.dll,-3");
  ASSERT_TRUE(png);
  const auto picture = decoded(*png);
  EXPECT_EQ(picture.width, 32u);
  EXPECT_EQ(picture.pixels[0], 30);  // red first
  EXPECT_EQ(picture.pixels[2], 10);
  EXPECT_EQ(icons->live_icons(), 0u);
  // A malformed reference is tried as a path and names nothing.
  EXPECT_EQ(extract_icon_png(services(), "C:\\Windows\\shell.dll,x"), std::nullopt);
}

TEST_F(IconExtractTest, TypesFoldersAndFailures) {
  icons->set_type_icon(".txt", SimIconImage::solid(32, 1, 2, 3, 255));
  icons->set_folder_icon(SimIconImage::solid(32, 4, 5, 6, 255));
  EXPECT_TRUE(extract_icon_png(services(), ".TXT"));
  EXPECT_TRUE(extract_icon_png(services(), ".."));
  ASSERT_TRUE(fs->create_directory("C:\\Folder"));
  EXPECT_EQ(decoded(*extract_icon_png(services(), "C:\\Folder")).pixels[0], 6);
  EXPECT_EQ(extract_icon_png(services(), "C:\\nothing.txt"), std::nullopt);

  icons->failures().fail_next(platform::sim::IconOp::CoInitialize, platform::kEFail);
  EXPECT_EQ(extract_icon_png(services(), ".txt"), std::nullopt);
  icons->failures().fail_next(platform::sim::IconOp::CoInitialize, platform::kRpcEChangedMode);
  EXPECT_TRUE(extract_icon_png(services(), ".txt"));
  icons->failures().fail_next(platform::sim::IconOp::DrawIcon, platform::kEFail);
  EXPECT_EQ(extract_icon_png(services(), ".txt"), std::nullopt);
  EXPECT_EQ(icons->com_balance(), 0);
  EXPECT_EQ(icons->live_icons(), 0u);
}

TEST_F(IconExtractTest, SizedIconsRepairAlphaFromTheMask) {
  ASSERT_TRUE(fs->write_file("C:\\app.exe", "x"));
  SimIconImage masked = SimIconImage::solid(2, 9, 9, 9, 0);
  masked.mask = {0, 255, 0, 255};  // black (opaque), white (transparent), ...
  icons->set_path_icon("C:\\app.exe", masked);
  auto png = extract_icon_png_sized(services(), "C:\\app.exe", 2);
  ASSERT_TRUE(png);
  auto picture = decoded(*png);
  EXPECT_EQ(picture.width, 2u);
  EXPECT_EQ(picture.pixels[3], 255);
  EXPECT_EQ(picture.pixels[7], 0);

  icons->set_path_icon("C:\\app.exe", SimIconImage::solid(2, 9, 9, 9, 0));  // no mask at all
  picture = decoded(*extract_icon_png_sized(services(), "C:\\app.exe", 2));
  EXPECT_EQ(picture.pixels[7], 255);

  icons->set_path_icon("C:\\app.exe", SimIconImage::solid(2, 9, 9, 9, 77));  // alpha kept
  picture = decoded(*extract_icon_png_sized(services(), "C:\\app.exe", 2));
  EXPECT_EQ(picture.pixels[3], 77);
  EXPECT_EQ(icons->live_bitmaps(), 0u);
  EXPECT_EQ(icons->live_icons(), 0u);

  // Folders and file types fall back to the 32-pixel rendering.
  icons->set_type_icon(".txt", SimIconImage::solid(32, 1, 2, 3, 255));
  EXPECT_EQ(decoded(*extract_icon_png_sized(services(), ".txt", 64)).width, 32u);
  icons->failures().fail_next(platform::sim::IconOp::DefExtractIcon, platform::kEFail);
  EXPECT_EQ(decoded(*extract_icon_png_sized(services(), "C:\\app.exe", 64)).width, 32u);
}

TEST(IconEncode, ShortBuffersAreRefused) {
  std::vector<std::uint8_t> pixels(2 * 2 * 4, 0);
  EXPECT_TRUE(encode_bgra_png(pixels, 2, 2));
  pixels.pop_back();
  EXPECT_EQ(encode_bgra_png(pixels, 2, 2), std::nullopt);
}

}  // namespace
}  // namespace vantrell
