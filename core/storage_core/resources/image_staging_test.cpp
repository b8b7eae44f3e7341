#include "core/storage_core/resources/image_staging.h"

#include <sys/mman.h>

#include <filesystem>
#include <regex>

#include <gtest/gtest.h>

#include "core/storage_core/resources/resource_test_drive.h"

namespace vantrell {
namespace {

using testing::code_of;

std::span<const std::uint8_t> as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class ImageStagingTest : public testing::ResourceDriveTest {
 protected:
  Result<std::string> stage(std::string_view folder, std::string_view name, std::string_view bytes,
                            bool lenient = false) {
    return stage_image_file(fs(), folder, name, as_bytes(bytes), lenient);
  }

  // Staging files left in a folder.
  std::vector<std::string> leftovers(const std::string& folder) {
    std::vector<std::string> found;
    for (auto& name : names_in(folder)) {
      if (name.starts_with(kStagingFilePrefix)) found.push_back(name);
    }
    return found;
  }
};

TEST_F(ImageStagingTest, StoresBytesUnderTheRequestedNameCreatingFolders) {
  auto stored = stage("c:/Root//Image/2024", "a.png", "png bytes");
  ASSERT_TRUE(stored) << code_of(stored);
  EXPECT_EQ(*stored, "C:\\Root\\Image\\2024\\a.png");
  EXPECT_EQ(read(*stored), "png bytes");
  EXPECT_EQ(names_in("C:\\Root\\Image\\2024"), std::vector<std::string>{"a.png"});
  EXPECT_EQ(fs().open_handle_count(), 0u);
}

TEST_F(ImageStagingTest, ACollisionNeverTouchesTheExistingFile) {
  ASSERT_TRUE(stage("C:\\Root\\Image", "photo.png", "first"));
  auto second = stage("C:\\Root\\Image", "PHOTO.png", "second");
  ASSERT_TRUE(second) << code_of(second);
  EXPECT_TRUE(std::regex_match(*second, std::regex(R"(C:\\Root\\Image\\PHOTO_[0-9a-f]{32}\.png)"))) << *second;
  EXPECT_EQ(read("C:\\Root\\Image\\photo.png"), "first");
  EXPECT_EQ(read(*second), "second");
  EXPECT_TRUE(leftovers("C:\\Root\\Image").empty());
}

TEST_F(ImageStagingTest, RetryNamesKeepOnlyTheLastExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"archive.tar.gz", R"(archive\.tar_[0-9a-f]{32}\.gz)"},
      {"noext", R"(noext_[0-9a-f]{32})"},
      {".png", R"(\.png_[0-9a-f]{32})"},
  };
  for (const auto& [name, pattern] : cases) {
    ASSERT_TRUE(stage("C:\\Root", name, "1"));
    auto again = stage("C:\\Root", name, "2");
    ASSERT_TRUE(again) << name;
    EXPECT_TRUE(std::regex_match(*again, std::regex(std::string(R"(C:\\Root\\)") + pattern))) << *again;
  }
}

TEST_F(ImageStagingTest, GivesUpAfterThirtyTwoTakenNamesAndLeavesNothing) {
  write("C:\\Root\\a.png", "existing");
  fs().failures().fail_next(platform::FsOp::Move, platform::kErrorAlreadyExists, 32);
  EXPECT_EQ(code_of(stage("C:\\Root", "b.png", "new")), "resource_name_collision_limit");
  EXPECT_EQ(names_in("C:\\Root"), std::vector<std::string>{"a.png"});
  EXPECT_EQ(read("C:\\Root\\a.png"), "existing");
}

TEST_F(ImageStagingTest, AFailureBeforeTheMoveLeavesNoFile) {
  struct Case {
    platform::FsOp op;
    std::uint32_t error;
    const char* code;
  };
  const Case cases[] = {
      {platform::FsOp::Write, platform::kErrorDiskFull, "resource_io_StorageFull"},
      {platform::FsOp::Seek, platform::kErrorInvalidParameter, "resource_io_InvalidInput"},
      {platform::FsOp::Read, platform::kErrorIoDevice, "resource_io_Uncategorized"},
      {platform::FsOp::Flush, platform::kErrorDiskFull, "resource_io_StorageFull"},
      {platform::FsOp::Move, platform::kErrorAccessDenied, "resource_io_PermissionDenied"},
  };
  make_folder("C:\\Root");
  for (const auto& c : cases) {
    fs().failures().fail_next(c.op, c.error);
    EXPECT_EQ(code_of(stage("C:\\Root", "a.png", "bytes")), c.code);
    EXPECT_TRUE(names_in("C:\\Root").empty()) << c.code;
    fs().failures().clear();
  }
  EXPECT_EQ(fs().open_handle_count(), 0u);
}

TEST_F(ImageStagingTest, RefusesBadNamesBeforeCreatingAnything) {
  for (const char* name : {"a\\b.png", "aux.png", "", "a.png."}) {
    EXPECT_FALSE(stage("C:\\Root\\New", name, "x")) << name;
  }
  EXPECT_FALSE(exists("C:\\Root"));
}

TEST_F(ImageStagingTest, StrictUseRefusesUnsafeDestinations) {
  write("C:\\Root\\File", "a file where a folder should be");
  link("C:\\Root\\Linked", outside_);
  make_folder("C:\\Root\\Stub");
  ASSERT_TRUE(fs().set_extra_attributes("C:\\Root\\Stub", platform::kAttrOffline));
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Root\\File\\Sub", "resource_destination_not_directory"},
      {"C:\\Root\\Linked", "resource_link_refused"},
      {"C:\\Root\\Linked\\Sub", "resource_link_refused"},
      {"C:\\Root\\Stub", "resource_link_or_placeholder_refused"},
      {"C:\\Root\\OneDrive - Contoso\\Image", "cloud_resource_refused"},
      {"Image", "absolute_resource_path_required"},
      {"\\\\server\\share\\Image", "network_or_device_resource_refused"},
  };
  for (const auto& [folder, code] : cases) {
    EXPECT_EQ(code_of(stage(folder, "a.png", "x")), code) << folder;
  }
  EXPECT_TRUE(std::filesystem::is_empty(outside_));
}

TEST_F(ImageStagingTest, StrictUseRefusesAFolderThatResolvesElsewhere) {
  // S: is a substituted drive for C:\Root\Sub: the system reports the
  // folder's final path as S:\, not as the spelling that was asked for.
  make_folder("C:\\Root\\Sub");
  platform::DriveMap drives = fs().drives();
  drives.map_drive('S', host("C:\\Root\\Sub"));
  platform::FileSystem substituted({drives, "C:\\"});
  EXPECT_EQ(code_of(stage_image_file(substituted, "C:\\Root\\Sub", "a.png", as_bytes("x"), false)),
            "resource_destination_directory_changed");
  EXPECT_TRUE(names_in("C:\\Root\\Sub").empty());
  // Lenient use takes the folder as given.
  auto lenient = stage_image_file(substituted, "C:\\Root\\Sub", "a.png", as_bytes("x"), true);
  ASSERT_TRUE(lenient) << code_of(lenient);
  EXPECT_EQ(*lenient, "C:\\Root\\Sub\\a.png");
}

TEST_F(ImageStagingTest, StrictUseLimitsTheSize) {
  // Address space only: the bytes are never touched.
  const std::size_t size = kResourceSizeLimit + 1;
  void* memory = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  std::span<const std::uint8_t> huge(static_cast<const std::uint8_t*>(memory), size);
  EXPECT_EQ(code_of(stage_image_file(fs(), "C:\\Root", "a.png", huge, false)), "resource_size_limit");
  ::munmap(memory, size);
  EXPECT_FALSE(exists("C:\\Root"));

  sparse_file("C:\\Source\\big.png", kResourceSizeLimit + 1);
  EXPECT_EQ(code_of(stage_image_copy(fs(), "C:\\Source\\big.png", "C:\\Root", "a.png", false)),
            "resource_size_limit");
  EXPECT_FALSE(exists("C:\\Root"));
}

TEST_F(ImageStagingTest, LenientUseTakesTheFolderAsGiven) {
  EXPECT_EQ(code_of(stage("", "a.png", "x", true)), "empty_resource_directory");
  make_folder("D:\\Target");
  link("C:\\Linked", host("D:\\Target"));
  auto stored = stage("C:/Linked/New/", "a.png", "x", true);
  ASSERT_TRUE(stored) << code_of(stored);
  EXPECT_EQ(*stored, "C:/Linked/New/a.png");
  EXPECT_EQ(read("D:\\Target\\New\\a.png"), "x");
}

TEST_F(ImageStagingTest, CopiesAVerifiedSourceFile) {
  std::string content(200'000, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  write("C:\\Captures\\shot.png", content);
  auto stored = stage_image_copy(fs(), "c:\\captures\\SHOT.png", "C:\\Root\\Image", "shot.png", false);
  ASSERT_TRUE(stored) << code_of(stored);
  EXPECT_EQ(read(*stored), content);
  EXPECT_EQ(read("C:\\Captures\\shot.png"), content);
  EXPECT_EQ(fs().open_handle_count(), 0u);
}

TEST_F(ImageStagingTest, StrictCopyRefusesUnsafeSources) {
  link("C:\\Captures\\link.png", outside_file("secret.png", "secret"));
  make_folder("C:\\Captures\\Folder");
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Captures\\link.png", "resource_link_refused"},
      {"C:\\Captures\\Folder", "resource_not_regular_file"},
      {"C:\\Captures\\none.png", "resource_missing"},
      {"Captures\\a.png", "absolute_resource_path_required"},
  };
  for (const auto& [source, code] : cases) {
    EXPECT_EQ(code_of(stage_image_copy(fs(), source, "C:\\Root", "a.png", false)), code) << source;
  }
  EXPECT_FALSE(exists("C:\\Root"));
}

TEST_F(ImageStagingTest, LenientCopyFollowsLinksButNotToFolders) {
  link("C:\\Captures\\link.png", outside_file("linked.png", "linked"));
  link("C:\\Captures\\dir", outside_);
  auto stored = stage_image_copy(fs(), "C:\\Captures\\link.png", "C:\\Root", "a.png", true);
  ASSERT_TRUE(stored) << code_of(stored);
  EXPECT_EQ(read(*stored), "linked");
  EXPECT_EQ(code_of(stage_image_copy(fs(), "C:\\Captures\\dir", "C:\\Root", "b.png", true)),
            "resource_not_regular_file");
}

TEST_F(ImageStagingTest, ASourceThatChangesWhileCopiedLeavesNothing) {
  // Every read of this kernel file yields a new identifier: the source seen
  // again after the copy differs from what was copied.
  const std::string random_folder = "/proc/sys/kernel/random";
  if (!std::filesystem::exists(random_folder + "/uuid")) GTEST_SKIP() << "no " << random_folder;
  platform::DriveMap drives = fs().drives();
  drives.map_drive('P', random_folder);
  platform::FileSystem with_proc({drives, "C:\\"});
  for (bool lenient : {false, true}) {
    EXPECT_EQ(code_of(stage_image_copy(with_proc, "P:\\uuid", "C:\\Root", "a.png", lenient)),
              "resource_source_changed");
    EXPECT_TRUE(names_in("C:\\Root").empty());
  }
}

TEST_F(ImageStagingTest, HashesTheRestOfAnOpenFile) {
  write("C:\\a.bin", "xxabc");
  auto file = fs().open({"C:\\a.bin"});
  ASSERT_TRUE(file);
  ASSERT_TRUE((*file)->seek(2, platform::SeekOrigin::Begin));
  auto digest = hash_resource_file(**file, false);
  ASSERT_TRUE(digest);
  EXPECT_EQ(*digest, sha256(as_bytes("abc")));
}

}  // namespace
}  // namespace vantrell
