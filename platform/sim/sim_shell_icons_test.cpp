#include "platform/sim/sim_shell_icons.h"

#include <gtest/gtest.h>

#include "platform/fs.h"
#include "platform/sim/temp_drive.h"
#include "platform/volumes.h"

namespace vantrell::platform::sim {
namespace {

TEST(SimShellIcons, SourcesHandlesAndFailures) {
  TempDrive drive;
  std::shared_ptr<FileSystem> fs(&drive.fs(), [](FileSystem*) {});
  SimShellIcons icons(fs);
  ASSERT_TRUE(fs->write_file("C:\\a.txt", "x"));
  ASSERT_TRUE(fs->write_file("C:\\m.dll", "x"));
  icons.set_type_icon("TXT", SimIconImage::solid(32, 1, 2, 3, 255));
  icons.set_resource_icon("C:\\M.DLL", -3, SimIconImage::solid(48, 4, 5, 6, 255));

  EXPECT_NE(icons.shell_file_icon(".Txt", kAttrNormal, kShgfiIcon | kShgfiUseFileAttributes), 0u);
  EXPECT_EQ(icons.shell_file_icon("C:\\folder", kAttrDirectory, kShgfiIcon | kShgfiUseFileAttributes), 0u);
  const IconHandle own = icons.shell_file_icon("C:\\a.txt", kAttrNormal, kShgfiIcon);
  EXPECT_NE(own, 0u);
  EXPECT_EQ(icons.shell_file_icon("C:\\missing.txt", kAttrNormal, kShgfiIcon), 0u);
  icons.set_default_file_icon(SimIconImage::solid(32, 9, 9, 9, 255));
  EXPECT_NE(icons.shell_file_icon(".unknown", kAttrNormal, kShgfiIcon | kShgfiUseFileAttributes), 0u);

  const ExtractedIcons resource = icons.extract_icon_ex("c:\\m.dll", -3);
  EXPECT_NE(resource.large, 0u);
  EXPECT_NE(resource.small, 0u);
  EXPECT_EQ(icons.extract_icon_ex("C:\\m.dll", 3).count, 0u);
  auto sized = icons.def_extract_icon("C:\\m.dll", -3, 0, 64);
  ASSERT_TRUE(sized);
  auto bitmaps = icons.icon_info(*sized);
  ASSERT_TRUE(bitmaps);
  EXPECT_EQ(icons.bitmap_info(bitmaps->color)->width, 64);
  EXPECT_EQ(bitmaps->mask, 0u);

  std::vector<std::uint8_t> pixels(32 * 32 * 4);
  EXPECT_EQ(icons.draw_icon(own, 32, 32, pixels.data()), 32);
  EXPECT_EQ(pixels[2], 3);
  icons.failures().fail_next(IconOp::DrawIcon, kEFail);
  EXPECT_EQ(icons.draw_icon(own, 32, 32, pixels.data()), 0);
  icons.failures().fail_next(IconOp::DefExtractIcon, kEFail);
  EXPECT_EQ(icons.def_extract_icon("C:\\m.dll", -3, 0, 64).error(), kEFail);

  EXPECT_EQ(icons.extraction_count(), 5u);
  EXPECT_TRUE(icons.delete_bitmap(bitmaps->color));
  for (IconHandle h : {own, resource.large, resource.small, *sized}) EXPECT_TRUE(icons.destroy_icon(h));
  EXPECT_EQ(icons.live_bitmaps(), 0u);
  EXPECT_EQ(icons.live_icons(), 2u);  // the two type icons made above were never destroyed
}

TEST(SimVolumes, MappedDrivesAreFixedAndTestsDescribeOthers) {
  TempDrive drive;
  std::shared_ptr<FileSystem> fs(&drive.fs(), [](FileSystem*) {});
  Volumes volumes(fs);
  EXPECT_EQ(volumes.drive_type("c:/"), kDriveFixed);
  EXPECT_EQ(volumes.volume_name("C:\\").value(), "");
  EXPECT_GT(volumes.disk_free_space("C:\\")->total, 0u);
  EXPECT_EQ(volumes.drive_type("Q:\\"), kDriveNoRootDir);
  EXPECT_EQ(volumes.volume_name("Q:\\").error().code, kErrorPathNotFound);

  volumes.set_volume("E:", {kDriveRemovable, std::unexpected(Win32Error(kErrorNotReady)),
                            std::unexpected(Win32Error(kErrorNotReady)), true});
  EXPECT_EQ(volumes.drive_type("E:\\"), kDriveRemovable);
  (void)volumes.volume_name("E:\\");
  EXPECT_EQ(volumes.critical_error_dialogs(), 1u);
  const std::uint32_t before = volumes.set_thread_error_mode(kSemFailCriticalErrors);
  (void)volumes.disk_free_space("E:\\");
  EXPECT_EQ(volumes.critical_error_dialogs(), 1u);
  EXPECT_EQ(volumes.set_thread_error_mode(before), kSemFailCriticalErrors);
}

}  // namespace
}  // namespace vantrell::platform::sim
