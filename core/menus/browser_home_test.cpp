#include "core/menus/browser_home.h"

#include <gtest/gtest.h>

#include "core/base/ui_language.h"
#include "platform/fs.h"
#include "platform/system_facts.h"
#include "platform/volumes.h"
#include "platform/sim/temp_folder.h"

namespace vantrell {
namespace {

class BrowserHomeTest : public ::testing::Test {
 protected:
  BrowserHomeTest() {
    platform::DriveMap drives;
    drives.map_drive('C', c_.path());
    drives.map_drive('D', d_.path());
    drives.canonicalize();
    fs_ = std::make_shared<platform::FileSystem>(platform::FileSystem::Options{std::move(drives), "C:\\"});
    platform::SystemFacts::Options facts;
    facts.known_folders = {{platform::KnownFolder::Desktop, "c:\\Users\\me\\Desktop"},
                           {platform::KnownFolder::Downloads, "C:\\Users\\me\\Downloads\\"},
                           {platform::KnownFolder::Documents, "C:/Users/me/Documents"},
                           {platform::KnownFolder::Pictures, "C:\\Users\\me\\Pictures"}};
    (void)facts.environment.set("SystemDrive", "c:\\");
    system_ = std::make_unique<platform::SystemFacts>(std::move(facts));
    volumes_ = std::make_unique<platform::Volumes>(fs_);
    previous_ = swap_ui_language(kUiLanguageEnglish);
  }
  ~BrowserHomeTest() override { swap_ui_language(previous_); }
  BrowserHomeServices services() { return BrowserHomeServices{*fs_, *system_, *volumes_}; }
  BrowserDrive drive(std::string_view path) { return BrowserDrive{"", std::string(path), "fixed", false, {}}; }

  platform::sim::TempFolder c_;
  platform::sim::TempFolder d_;
  std::shared_ptr<platform::FileSystem> fs_;
  std::unique_ptr<platform::SystemFacts> system_;
  std::unique_ptr<platform::Volumes> volumes_;
  std::uint8_t previous_ = 0;
};

TEST_F(BrowserHomeTest, DrivesInLetterOrderWithTheSystemDriveAndPlaces) {
  auto home = read_browser_home(services());
  ASSERT_TRUE(home) << home.error();
  ASSERT_EQ(home->drives.size(), 2u);
  EXPECT_EQ(home->drives[0], (BrowserDrive{"C:", "C:\\", "fixed", true, std::nullopt}));
  EXPECT_EQ(home->drives[1], (BrowserDrive{"D:", "D:\\", "fixed", false, std::nullopt}));
  ASSERT_EQ(home->places.size(), 4u);
  EXPECT_EQ(home->places[0], (BrowserPlace{"Desktop", "C:\\Users\\me\\Desktop", "desktop"}));
  EXPECT_EQ(home->places[1].path, "C:\\Users\\me\\Downloads");
  EXPECT_EQ(home->places[2].path, "C:\\Users\\me\\Documents");

  system_->environment().remove("SystemDrive");
  system_->fail_known_folder(platform::KnownFolder::Pictures, platform::kEFail);
  home = read_browser_home(services());
  ASSERT_TRUE(home);
  EXPECT_FALSE(home->drives[0].system);
  ASSERT_EQ(home->places.size(), 3u);
  EXPECT_EQ(home->places[2].kind, "documents");
}

TEST_F(BrowserHomeTest, DriveDetailsLabelsCapacityAndRefusals) {
  volumes_->set_volume("D:\\", {platform::kDriveFixed, std::string("Data"), platform::DiskSpace{10, 100, 10}});
  auto data = read_browser_drive_details(services(), drive("D:\\"));
  ASSERT_TRUE(data) << data.error();
  EXPECT_EQ(data->name, "Data (D:)");
  EXPECT_EQ(data->capacity, (BrowserCapacity{10, 100}));

  volumes_->set_volume("D:\\", {platform::kDriveFixed, std::string(), platform::DiskSpace{10, 100, 10}});
  EXPECT_EQ(read_browser_drive_details(services(), drive("d:/"))->name, "Local Disk (D:)");
  swap_ui_language(kUiLanguageChinese);
  EXPECT_EQ(read_browser_drive_details(services(), drive("D:\\"))->name, "本地磁盘 (D:)");
  swap_ui_language(kUiLanguageEnglish);

  volumes_->set_volume("D:\\", {platform::kDriveFixed, std::string("Data"),
                                std::unexpected(platform::Win32Error(platform::kErrorAccessDenied))});
  auto no_space = read_browser_drive_details(services(), drive("D:\\"));
  ASSERT_TRUE(no_space);
  EXPECT_EQ(no_space->capacity, std::nullopt);

  // A card reader without a card: both calls fail, and no system dialog.
  volumes_->set_volume("E:\\", {platform::kDriveRemovable, std::unexpected(platform::Win32Error(platform::kErrorNotReady)),
                                std::unexpected(platform::Win32Error(platform::kErrorNotReady)), true});
  EXPECT_EQ(read_browser_drive_details(services(), drive("E:\\")).error(),
            "Cannot read drive details: The device is not ready. (os error 21)");
  EXPECT_EQ(volumes_->critical_error_dialogs(), 0u);
  EXPECT_EQ(volumes_->thread_error_mode(), 0u);

  EXPECT_EQ(read_browser_drive_details(services(), drive("\\\\server\\share")).error(),
            "Drive details require a drive root.");
  EXPECT_EQ(read_browser_drive_details(services(), drive("C:\\Windows")).error(), "Drive details require a drive root.");
}

}  // namespace
}  // namespace vantrell
