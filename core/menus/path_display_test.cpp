#include "core/menus/path_display.h"

#include <gtest/gtest.h>

#include "core/base/clock.h"
#include "core/menus/shell_places.h"
#include "platform/fs.h"
#include "platform/volumes.h"
#include "platform/sim/temp_folder.h"

namespace vantrell {
namespace {

class PathDisplayTest : public ::testing::Test {
 protected:
  PathDisplayTest() {
    platform::DriveMap drives;
    drives.map_drive('C', c_.path());
    drives.map_drive('D', d_.path());
    drives.canonicalize();
    fs_ = std::make_shared<platform::FileSystem>(platform::FileSystem::Options{std::move(drives), "C:\\"});
    volumes_ = std::make_unique<platform::Volumes>(fs_);
    (void)fs_->create_directory_all("C:\\Users\\demo\\Projects");
    (void)fs_->write_file("C:\\Users\\demo\\report.docx", "x");
  }
  PathDisplayServices services() { return PathDisplayServices{fs_, *volumes_, system_clock()}; }

  platform::sim::TempFolder c_;
  platform::sim::TempFolder d_;
  std::shared_ptr<platform::FileSystem> fs_;
  std::unique_ptr<platform::Volumes> volumes_;
};

TEST_F(PathDisplayTest, TitlesAndIconSpecs) {
  EXPECT_EQ(path_display_name(services(), "C:\\Users\\demo\\report.docx", false), "report");
  EXPECT_EQ(path_display_name(services(), "C:\\Users\\demo\\report.docx", true), "report.docx");
  EXPECT_EQ(path_icon_spec(services(), "C:\\Users\\demo\\report.docx"), "icon:.docx");
  EXPECT_EQ(path_display_name(services(), "C:\\Users\\demo\\Projects\\", false), "Projects");
  EXPECT_EQ(path_icon_spec(services(), "C:\\Users\\demo\\Projects\\"), "icon:.");
  EXPECT_EQ(path_icon_spec(services(), "  "), "icon:.");
  EXPECT_EQ(file_icon_spec("C:\\Tools\\app.EXE"), "icon:C:\\Tools\\app.EXE");
  EXPECT_EQ(file_icon_spec("C:\\Tools\\README"), "icon:C:\\Tools\\README");
  EXPECT_EQ(file_icon_spec("C:\\Tools\\.gitignore"), "icon:C:\\Tools\\.gitignore");
  EXPECT_EQ(file_icon_spec("C:\\Docs\\Plan.PDF"), "icon:.PDF");

  EXPECT_EQ(leaf_display_name("C:\\x\\archive.tar.gz", false, false), "archive.tar");
  EXPECT_EQ(leaf_display_name("C:\\x\\.gitignore", false, false), ".gitignore");
  EXPECT_EQ(leaf_display_name("..", false, false), "..");
  EXPECT_EQ(leaf_display_name("\\\\", false, false), "\\\\");

  EXPECT_EQ(path_display_name(services(), "shell:::{645FF040-5081-101B-9F08-00AA002F954E}", false), "回收站");
  EXPECT_EQ(path_icon_spec(services(), "::{645ff040-5081-101b-9f08-00aa002f954e}"), "fa:Light_TrashAlt");
  EXPECT_EQ(path_display_name(services(), "shell:Downloads", false), "shell:Downloads");
  EXPECT_EQ(path_icon_spec(services(), "shell:Downloads"), "fa:Light_FolderOpen");
  EXPECT_TRUE(is_shell_namespace_path("::anything"));
  EXPECT_FALSE(is_shell_namespace_path(" shell:x"));
}

TEST_F(PathDisplayTest, RootsShowTheirVolumeLabel) {
  volumes_->set_volume("D:\\", {platform::kDriveFixed, std::string("Data"), platform::DiskSpace{}});
  EXPECT_EQ(path_display_name(services(), "D:\\", false), "Data(D:)");
  EXPECT_EQ(path_display_name(services(), "D:", false), "Data(D:)");
  volumes_->set_volume("D:\\", {platform::kDriveFixed, std::string(), platform::DiskSpace{}});
  EXPECT_EQ(path_display_name(services(), "D:\\", false), "本地磁盘(D:)");
  volumes_->set_volume("D:\\", {platform::kDriveRemovable, std::unexpected(platform::Win32Error(platform::kErrorNotReady)),
                                std::unexpected(platform::Win32Error(platform::kErrorNotReady)), true});
  EXPECT_EQ(path_display_name(services(), "D:\\", false), "D:");
  EXPECT_EQ(volume_display_name(*volumes_, "C:\\Users"), std::nullopt);
}

TEST_F(PathDisplayTest, AnUnansweredShareCountsAsAFile) {
  // No share is mapped: the folder test fails at once and the path counts
  // as a file whose icon comes from the path itself.
  EXPECT_EQ(path_display_name(services(), "\\\\server\\share\\dir", false), "dir");
  EXPECT_EQ(path_icon_spec(services(), "\\\\server\\share\\dir"), "icon:\\\\server\\share\\dir");
}

}  // namespace
}  // namespace vantrell
