#include "core/menus/browser_listing.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "core/base/ui_language.h"
#include "platform/fs.h"
#include "platform/sim/temp_drive.h"
#include "platform/sim/temp_folder.h"
#include "core/base/clock.h"

namespace vantrell {
namespace {

class BrowserListingTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = swap_ui_language(kUiLanguageEnglish); }
  void TearDown() override { swap_ui_language(previous_); }

  platform::FileSystem& fs() { return drive_.fs(); }
  void file(std::string_view path, std::string_view bytes = "x") { ASSERT_TRUE(fs().write_file(path, bytes)); }
  void folder(std::string_view path) { ASSERT_TRUE(fs().create_directory(path)); }
  void link(std::string_view target, std::string_view link_path) {
    const std::string host_target = *fs().host_path(target);
    const std::string host_link = *fs().host_path(link_path);
    ASSERT_EQ(::symlink(host_target.c_str(), host_link.c_str()), 0);
  }
  std::vector<std::string> names(const BrowserListing& listing) {
    std::vector<std::string> out;
    for (const auto& e : listing.entries) out.push_back(e.name);
    return out;
  }
  const BrowserEntry& entry(const BrowserListing& listing, std::string_view name) {
    for (const auto& e : listing.entries) {
      if (e.name == name) return e;
    }
    ADD_FAILURE() << "no entry " << name;
    return listing.entries.front();
  }

  platform::sim::TempDrive drive_;
  std::uint8_t previous_ = 0;
};

TEST_F(BrowserListingTest, FoldersFirstThenByLowerCaseNameWithKinds) {
  folder("C:\\d");
  for (auto name : {"b.txt", "a.png", "Zeta", "alpha", "Readme", ".gitignore", "archive.tar.gz", "shortcut.LNK",
                    "PHOTO.JPG", "x.jpeg5"}) {
    file("C:\\d\\" + std::string(name), "12345");
  }
  folder("C:\\d\\A");
  folder("C:\\d\\B");
  auto listing = list_browser_folder(fs(), "c:/d/");
  ASSERT_TRUE(listing) << listing.error();
  EXPECT_EQ(listing->path, "C:\\d");
  EXPECT_FALSE(listing->truncated);
  EXPECT_EQ(names(*listing), (std::vector<std::string>{"A", "B", ".gitignore", "a.png", "alpha", "archive.tar.gz",
                                                       "b.txt", "PHOTO.JPG", "Readme", "shortcut.LNK",
                                                       "x.jpeg5", "Zeta"}));
  const std::vector<std::pair<std::string, std::string>> kinds = {
      {"A", "folder"},      {"a.png", "image"},      {"b.txt", "code"},       {"Readme", "file"},
      {".gitignore", "file"}, {"archive.tar.gz", "archive"}, {"shortcut.LNK", "link"}, {"PHOTO.JPG", "image"},
      {"x.jpeg5", "file"}};
  for (const auto& [name, kind] : kinds) EXPECT_EQ(entry(*listing, name).kind, kind) << name;
  EXPECT_EQ(entry(*listing, "A").path, "C:\\d\\A");
  EXPECT_TRUE(entry(*listing, "A").is_dir);
  EXPECT_EQ(entry(*listing, "A").size_bytes, std::nullopt);
  EXPECT_EQ(entry(*listing, "shortcut.LNK").size_bytes, 5u);
  EXPECT_TRUE(entry(*listing, "a.png").modified_unix_ms.has_value());
  EXPECT_EQ(browser_file_kind("name."), "file");
}

TEST_F(BrowserListingTest, LinksAndPlaceholders) {
  folder("C:\\d");
  folder("C:\\target");
  file("C:\\target.txt");
  link("C:\\target", "C:\\d\\junction");
  link("C:\\target.txt", "C:\\d\\filelink");
  file("C:\\d\\cloud.docx", "123");
  ASSERT_TRUE(fs().set_extra_attributes("C:\\d\\cloud.docx",
                                        platform::kAttrReparsePoint | platform::kAttrRecallOnDataAccess,
                                        platform::kReparseTagCloud));
  auto listing = list_browser_folder(fs(), "C:\\d");
  ASSERT_TRUE(listing) << listing.error();
  const BrowserEntry& junction = entry(*listing, "junction");
  EXPECT_TRUE(junction.is_dir);
  EXPECT_EQ(junction.kind, "link");
  EXPECT_EQ(junction.size_bytes, std::nullopt);
  const BrowserEntry& filelink = entry(*listing, "filelink");
  EXPECT_FALSE(filelink.is_dir);
  EXPECT_EQ(filelink.kind, "link");
  EXPECT_EQ(filelink.size_bytes, std::nullopt);
  const BrowserEntry& cloud = entry(*listing, "cloud.docx");
  EXPECT_EQ(cloud.kind, "file");
  EXPECT_EQ(cloud.size_bytes, 3u);

  folder("C:\\online");
  file("C:\\online\\inside.txt");
  ASSERT_TRUE(fs().set_extra_attributes("C:\\online", platform::kAttrRecallOnDataAccess));
  EXPECT_EQ(list_browser_folder(fs(), "C:\\online").error(),
            "This folder is offline or a cloud placeholder; its contents were not read.");
}

TEST_F(BrowserListingTest, RefusalsNameTheProblem) {
  file("C:\\notepad.exe");
  EXPECT_EQ(list_browser_folder(fs(), "C:\\notepad.exe").error(), "This path is not a folder.");
  EXPECT_EQ(list_browser_folder(fs(), "C:\\missing").error(),
            "Cannot read this folder: The system cannot find the file specified. (os error 2)");
  EXPECT_EQ(list_browser_folder(fs(), "relative").error(),
            "Enter an absolute folder path, such as C:\\Users or \\\\server\\share.");
  folder("C:\\d");
  fs().failures().fail_next(platform::FsOp::ListDirectory, platform::kErrorAccessDenied);
  EXPECT_EQ(list_browser_folder(fs(), "C:\\d").error(), "Cannot read this folder: Access is denied. (os error 5)");
}

TEST_F(BrowserListingTest, AHugeFolderStopsAtTheCapAndSaysSo) {
  folder("C:\\many");
  const std::string host = *fs().host_path("C:\\many");
  for (std::size_t i = 0; i <= kBrowserListingMaxEntries; ++i) {
    const std::string name = host + "/f" + std::to_string(i);
    const int fd = ::open(name.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  auto listing = list_browser_folder(fs(), "C:\\many");
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->entries.size(), kBrowserListingMaxEntries);
  EXPECT_TRUE(listing->truncated);
  EXPECT_TRUE(std::is_sorted(listing->entries.begin(), listing->entries.end(),
                             [](const auto& a, const auto& b) { return a.name < b.name; }));
}

TEST(BrowserNetworkFolders, ASharedFolderIsAskedFirstAndAnUnknownShareFails) {
  platform::sim::TempFolder share;
  platform::DriveMap drives;
  drives.map_share("server", "share", share.path());
  drives.canonicalize();
  auto fs = std::make_shared<platform::FileSystem>(platform::FileSystem::Options{std::move(drives), ""});
  ASSERT_TRUE(fs->write_file("\\\\server\\share\\a.txt", "x"));
  const std::uint8_t previous = swap_ui_language(kUiLanguageEnglish);
  auto listing = read_browser_folder(fs, system_clock(), "//server/share/");
  ASSERT_TRUE(listing) << listing.error();
  EXPECT_EQ(listing->path, "\\\\server\\share");
  ASSERT_EQ(listing->entries.size(), 1u);
  EXPECT_EQ(listing->entries[0].path, "\\\\server\\share\\a.txt");
  EXPECT_EQ(read_browser_folder(fs, system_clock(), "\\\\other\\share").error(),
            "Cannot read this folder: The network path was not found. (os error 53)");
  swap_ui_language(previous);
}

TEST(BrowserListingTimes, FiletimeRoundsTowardZero) {
  EXPECT_EQ(filetime_to_unix_ms(116444736000000000ULL), 0);
  EXPECT_EQ(filetime_to_unix_ms(116444736000000000ULL - 5), 0);  // 1969-12-31 23:59:59.9995
  EXPECT_EQ(filetime_to_unix_ms(116444736000000000ULL - 10000), -1);
  EXPECT_EQ(filetime_to_unix_ms(116444736000000000ULL + 15000), 1);
}

}  // namespace
}  // namespace vantrell
