#include "platform/fs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/sim/temp_folder.h"

namespace vantrell::platform {
namespace {

namespace stdfs = std::filesystem;

class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stdfs::create_directories(temp_ / "C");
    stdfs::create_directories(temp_ / "share");
    DriveMap drives;
    drives.map_drive('C', temp_ / "C");
    drives.map_share("server", "share", temp_ / "share");
    fs_ = std::make_unique<FileSystem>(FileSystem::Options{drives, "C:\\"});
    root_ = stdfs::canonical(temp_ / "C").string();
  }

  void host_write(const std::string& relative, const std::string& bytes) {
    stdfs::path path = stdfs::path(root_) / relative;
    stdfs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string host_read(const std::string& relative) {
    std::ifstream in(stdfs::path(root_) / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  Win32Result<std::unique_ptr<File>> open(const std::string& path, std::uint32_t access, std::uint32_t share,
                                          Disposition disposition = Disposition::OpenExisting,
                                          std::uint32_t flags = 0) {
    return fs_->open({path, access, share, disposition, flags});
  }

  sim::TempFolder temp_;
  std::unique_ptr<FileSystem> fs_;
  std::string root_;
};

TEST_F(FileSystemTest, PathsRoundTripBetweenWindowsAndHostSpelling) {
  struct Case {
    const char* windows;
    std::string host;  // below the canonical temp folder
    const char* back;
  };
  const std::string share_root = stdfs::canonical(temp_ / "share").string();
  const Case cases[] = {
      {"C:\\Dir\\file.txt", root_ + "/Dir/file.txt", "C:\\Dir\\file.txt"},
      {"c:/Dir//file.txt", root_ + "/Dir/file.txt", "C:\\Dir\\file.txt"},
      {"\\\\?\\C:\\Dir\\file.txt", root_ + "/Dir/file.txt", "C:\\Dir\\file.txt"},
      {"\\\\.\\C:\\Dir\\file.txt", root_ + "/Dir/file.txt", "C:\\Dir\\file.txt"},
      {"\\\\server\\share\\a\\b", share_root + "/a/b", "\\\\server\\share\\a\\b"},
      {"\\\\?\\UNC\\SERVER\\Share\\a", share_root + "/a", "\\\\server\\share\\a"},
      {"C:\\", root_, "C:\\"},
      {"Dir\\rel.txt", root_ + "/Dir/rel.txt", "C:\\Dir\\rel.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.windows);
    auto host = fs_->host_path(c.windows);
    ASSERT_TRUE(host.has_value()) << host.error().describe();
    EXPECT_EQ(*host, c.host);
    EXPECT_EQ(fs_->windows_path_of_host(*host), std::optional<std::string>(c.back));
  }
}

TEST_F(FileSystemTest, UnmappedPlacesAndBadNamesGiveTheirCodes) {
  struct Case {
    const char* path;
    std::uint32_t code;
  };
  const Case cases[] = {
      {"D:\\x.txt", kErrorPathNotFound},
      {"\\\\nobody\\share\\x", kErrorBadNetpath},
      {"\\\\server\\other\\x", kErrorBadNetName},
      {"\\\\.\\COM1", kErrorFileNotFound},
      {"C:\\a<b.txt", kErrorInvalidName},
      {"\\\\?\\C:\\a\\..\\b", kErrorInvalidName},
      {"C:\\missing\\x.txt", kErrorPathNotFound},
      {"C:\\x.txt", kErrorFileNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto file = open(c.path, kGenericRead, kFileShareRead);
    ASSERT_FALSE(file.has_value());
    EXPECT_EQ(file.error().code, c.code);
  }
  host_write("file.txt", "x");
  EXPECT_EQ(open("C:\\file.txt\\below", kGenericRead, kFileShareRead).error().code, kErrorPathNotFound);
}

TEST_F(FileSystemTest, NamesResolveIgnoringCaseAndReportTheirTrueCase) {
  host_write("tmp/x.txt", "hello");
  auto file = open("c:\\TMP\\X.txt", kGenericRead, kFileShareRead);
  ASSERT_TRUE(file.has_value()) << file.error().describe();
  EXPECT_EQ((*file)->read_to_end().value(), "hello");
  EXPECT_EQ((*file)->final_path().value(), "\\\\?\\C:\\tmp\\x.txt");

  // A new file is created under the spelling given; an existing name in
  // another case is the same file.
  ASSERT_TRUE(fs_->write_file("C:\\TMP\\New.TXT", "n").has_value());
  EXPECT_EQ(host_read("tmp/New.TXT"), "n");
  auto again = open("c:\\tmp\\new.txt", kGenericRead, kFileShareRead, Disposition::CreateNew);
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error().code, kErrorFileExists);
}

TEST_F(FileSystemTest, FinalPathFollowsAFileThatWasMoved) {
  host_write("a.txt", "a");
  auto file = open("C:\\a.txt", kGenericRead, kFileShareAll);
  ASSERT_TRUE(file.has_value());
  ASSERT_TRUE(fs_->move("C:\\a.txt", "C:\\B.txt", 0).has_value());
  EXPECT_EQ((*file)->final_path().value(), "\\\\?\\C:\\B.txt");
}

TEST_F(FileSystemTest, NoReplaceMoveOntoAnExistingFileFailsAndLeavesBoth) {
  host_write("src.txt", "source");
  host_write("dst.txt", "target");
  auto moved = fs_->move("C:\\src.txt", "C:\\DST.TXT", 0);
  ASSERT_FALSE(moved.has_value());
  EXPECT_EQ(moved.error().code, kErrorAlreadyExists);
  EXPECT_EQ(host_read("src.txt"), "source");
  EXPECT_EQ(host_read("dst.txt"), "target");

  ASSERT_TRUE(fs_->move("C:\\src.txt", "C:\\dst.txt", kMoveFileReplaceExisting).has_value());
  EXPECT_EQ(host_read("dst.txt"), "source");
  EXPECT_FALSE(stdfs::exists(stdfs::path(root_) / "src.txt"));

  // A move to a free name, and a change of letter case of the same file.
  ASSERT_TRUE(fs_->move("C:\\dst.txt", "C:\\other.txt", kMoveFileWriteThrough).has_value());
  ASSERT_TRUE(fs_->move("C:\\other.txt", "C:\\OTHER.txt", 0).has_value());
  EXPECT_EQ(host_read("OTHER.txt"), "source");
}

TEST_F(FileSystemTest, ReplacingAReadOnlyFileIsRefused) {
  host_write("src.txt", "new");
  host_write("dst.txt", "old");
  ASSERT_TRUE(fs_->set_attributes("C:\\dst.txt", kAttrReadonly).has_value());
  EXPECT_EQ(fs_->info("C:\\dst.txt")->attributes & kAttrReadonly, kAttrReadonly);
  EXPECT_EQ(fs_->move("C:\\src.txt", "C:\\dst.txt", kMoveFileReplaceExisting).error().code, kErrorAccessDenied);
  EXPECT_EQ(open("C:\\dst.txt", kGenericWrite, 0).error().code, kErrorAccessDenied);
  EXPECT_EQ(fs_->delete_file("C:\\dst.txt").error().code, kErrorAccessDenied);
  ASSERT_TRUE(fs_->set_attributes("C:\\dst.txt", kAttrNormal).has_value());
  EXPECT_EQ(fs_->info("C:\\dst.txt")->attributes, kAttrNormal);
  EXPECT_TRUE(fs_->move("C:\\src.txt", "C:\\dst.txt", kMoveFileReplaceExisting).has_value());
}

TEST_F(FileSystemTest, ShareModesAreEnforcedBetweenHandles) {
  host_write("f.txt", "data");
  struct Case {
    std::uint32_t first_access;
    std::uint32_t first_share;
    std::uint32_t second_access;
    std::uint32_t second_share;
    bool second_opens;
  };
  const Case cases[] = {
      // No write sharing: a second writer fails, a second reader does not.
      {kGenericRead, kFileShareRead, kGenericWrite, kFileShareAll, false},
      {kGenericRead, kFileShareRead, kGenericRead, kFileShareAll, true},
      // The second open must share what the first one already does.
      {kGenericWrite, kFileShareAll, kGenericRead, kFileShareRead, false},
      {kGenericWrite, kFileShareAll, kGenericRead, kFileShareRead | kFileShareWrite, true},
      // An open for attributes only never conflicts.
      {kGenericRead, 0, kFileReadAttributes, 0, true},
      {kGenericRead, 0, kDeleteAccess, kFileShareAll, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.first_access << "/" << c.first_share << " then "
                                    << c.second_access << "/" << c.second_share);
    auto first = open("C:\\f.txt", c.first_access, c.first_share);
    ASSERT_TRUE(first.has_value());
    auto second = open("C:\\F.TXT", c.second_access, c.second_share);
    EXPECT_EQ(second.has_value(), c.second_opens);
    if (!second) {
      EXPECT_EQ(second.error().code, kErrorSharingViolation);
    }
  }
  // Closing the first handle lifts the conflict.
  {
    auto reader = open("C:\\f.txt", kGenericRead, kFileShareRead);
    ASSERT_TRUE(reader.has_value());
    EXPECT_EQ(open("C:\\f.txt", kGenericWrite, kFileShareAll).error().code, kErrorSharingViolation);
  }
  EXPECT_TRUE(open("C:\\f.txt", kGenericWrite, kFileShareAll).has_value());
  EXPECT_EQ(fs_->open_handle_count(), 0u);
}

TEST_F(FileSystemTest, RenameAndDeleteNeedDeleteSharing) {
  host_write("held.txt", "x");
  {
    auto held = open("C:\\held.txt", kGenericRead, kFileShareRead);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(fs_->move("C:\\held.txt", "C:\\moved.txt", 0).error().code, kErrorSharingViolation);
    EXPECT_EQ(fs_->delete_file("C:\\held.txt").error().code, kErrorSharingViolation);
  }
  auto shared = open("C:\\held.txt", kGenericRead | kGenericWrite, kFileShareAll);
  ASSERT_TRUE(shared.has_value());
  EXPECT_TRUE(fs_->move("C:\\held.txt", "C:\\moved.txt", 0).has_value());
  EXPECT_TRUE(fs_->delete_file("C:\\moved.txt").has_value());
}

TEST_F(FileSystemTest, SymbolicLinksAreNameSurrogateReparsePoints) {
  host_write("real/target.txt", "t");
  stdfs::create_symlink(stdfs::path(root_) / "real/target.txt", stdfs::path(root_) / "link.txt");
  stdfs::create_directory_symlink(stdfs::path(root_) / "real", stdfs::path(root_) / "junction");

  auto link = fs_->info("C:\\LINK.txt");
  ASSERT_TRUE(link.has_value());
  EXPECT_TRUE(link->is_name_surrogate());
  EXPECT_EQ(link->reparse_tag, kReparseTagSymlink);
  EXPECT_FALSE(link->is_directory());
  auto folder_link = fs_->info("C:\\junction");
  EXPECT_TRUE(folder_link->is_name_surrogate());
  EXPECT_TRUE(folder_link->is_directory());
  EXPECT_FALSE(fs_->info("C:\\link.txt", true)->is_name_surrogate());

  // Opened with OPEN_REPARSE_POINT the handle is the link itself.
  auto handle = open("C:\\link.txt", kGenericRead, kFileShareRead, Disposition::OpenExisting,
                     kFileFlagOpenReparsePoint);
  ASSERT_TRUE(handle.has_value());
  EXPECT_TRUE((*handle)->info()->is_name_surrogate());
  EXPECT_EQ((*handle)->final_path().value(), "\\\\?\\C:\\link.txt");
  // Without the flag the link is followed, and the final path is the target.
  auto followed = open("C:\\link.txt", kGenericRead, kFileShareRead);
  ASSERT_TRUE(followed.has_value());
  EXPECT_FALSE((*followed)->info()->is_name_surrogate());
  EXPECT_EQ((*followed)->final_path().value(), "\\\\?\\C:\\real\\target.txt");
  // A file reached through a folder link resolves to its real place.
  auto through = open("C:\\junction\\target.txt", kGenericRead, kFileShareRead);
  EXPECT_EQ((*through)->final_path().value(), "\\\\?\\C:\\real\\target.txt");
}

TEST_F(FileSystemTest, PlaceholderAttributesComeFromTheTestHook) {
  host_write("cloud.png", "stub");
  ASSERT_TRUE(fs_->set_extra_attributes("C:\\cloud.png", kAttrReparsePoint | kAttrRecallOnDataAccess,
                                        kReparseTagCloud).has_value());
  auto info = fs_->info("C:\\cloud.png");
  EXPECT_TRUE(info->is_placeholder());
  EXPECT_FALSE(info->is_name_surrogate());
  auto file = open("C:\\cloud.png", kGenericRead, kFileShareRead, Disposition::OpenExisting,
                   kFileFlagOpenReparsePoint);
  EXPECT_EQ((*file)->info()->attributes & kPlaceholderAttributeMask, kAttrReparsePoint | kAttrRecallOnDataAccess);
}

TEST_F(FileSystemTest, CreationDispositionsAndTemporaryAttribute) {
  auto created = open("C:\\t.stage", kGenericRead | kGenericWrite, 0, Disposition::CreateNew, kAttrTemporary);
  ASSERT_TRUE(created.has_value());
  ASSERT_TRUE((*created)->write(std::string_view("abc")).has_value());
  ASSERT_TRUE((*created)->flush().has_value());
  EXPECT_EQ((*created)->seek(0, SeekOrigin::Begin).value(), 0u);
  EXPECT_EQ((*created)->read_to_end().value(), "abc");
  EXPECT_TRUE((*created)->info()->attributes & kAttrTemporary);
  created->reset();

  EXPECT_EQ(open("C:\\t.stage", kGenericWrite, 0, Disposition::CreateNew).error().code, kErrorFileExists);
  EXPECT_EQ(open("C:\\none", kGenericWrite, 0, Disposition::TruncateExisting).error().code, kErrorFileNotFound);
  ASSERT_TRUE(fs_->set_attributes("C:\\t.stage", kAttrNormal).has_value());
  EXPECT_EQ(fs_->info("C:\\t.stage")->attributes, kAttrNormal);
  {
    auto truncated = open("C:\\t.stage", kGenericWrite, 0, Disposition::CreateAlways);
    ASSERT_TRUE(truncated.has_value());
  }
  EXPECT_EQ(host_read("t.stage"), "");
  // Flushing or writing a handle opened for reading is refused.
  auto reader = open("C:\\t.stage", kGenericRead, kFileShareAll);
  EXPECT_EQ((*reader)->flush().error().code, kErrorAccessDenied);
  EXPECT_EQ((*reader)->write(std::string_view("x")).error().code, kErrorAccessDenied);
}

TEST_F(FileSystemTest, AppendOnlyHandlesWriteAtTheEnd) {
  host_write("log.jsonl", "first\n");
  auto a = open("C:\\log.jsonl", kFileAppendData, kFileShareAll);
  auto b = open("C:\\log.jsonl", kFileAppendData, kFileShareAll);
  ASSERT_TRUE(a.has_value() && b.has_value());
  ASSERT_TRUE((*a)->write(std::string_view("second\n")).has_value());
  ASSERT_TRUE((*b)->write(std::string_view("third\n")).has_value());
  ASSERT_TRUE((*a)->seek(0, SeekOrigin::Begin).has_value());
  ASSERT_TRUE((*a)->write(std::string_view("fourth\n")).has_value());
  EXPECT_EQ(host_read("log.jsonl"), "first\nsecond\nthird\nfourth\n");
  // With write data as well, the position counts.
  auto c = open("C:\\log.jsonl", kFileWriteData | kFileAppendData, kFileShareAll);
  ASSERT_TRUE((*c)->write(std::string_view("F")).has_value());
  EXPECT_EQ(host_read("log.jsonl"), "First\nsecond\nthird\nfourth\n");
}

TEST_F(FileSystemTest, FoldersAreCreatedListedAndRemoved) {
  EXPECT_EQ(fs_->create_directory("C:\\a\\b").error().code, kErrorPathNotFound);
  ASSERT_TRUE(fs_->create_directory_all("C:\\a\\b\\c").has_value());
  EXPECT_EQ(fs_->create_directory("C:\\A\\B").error().code, kErrorAlreadyExists);
  EXPECT_TRUE(fs_->create_directory_all("C:\\a\\B").has_value());
  host_write("a/Zeta.txt", "zz");
  host_write("a/alpha.txt", "a");
  host_write("a/bad?name", "");

  auto entries = fs_->list_directory("C:\\A");
  ASSERT_TRUE(entries.has_value());
  ASSERT_EQ(entries->size(), 3u);
  EXPECT_EQ((*entries)[0].name, "alpha.txt");
  EXPECT_EQ((*entries)[1].name, "b");
  EXPECT_TRUE((*entries)[1].info.is_directory());
  EXPECT_EQ((*entries)[2].name, "Zeta.txt");
  EXPECT_EQ((*entries)[2].info.size, 2u);

  EXPECT_EQ(fs_->remove_directory("C:\\a\\b").error().code, kErrorDirNotEmpty);
  EXPECT_EQ(fs_->remove_directory("C:\\a\\alpha.txt").error().code, kErrorDirectory);
  EXPECT_TRUE(fs_->remove_directory("C:\\a\\b\\c").has_value());
  EXPECT_EQ(fs_->list_directory("C:\\nothing").error().code, kErrorPathNotFound);
  // A file in the way of a folder chain.
  EXPECT_FALSE(fs_->create_directory_all("C:\\a\\alpha.txt\\x").has_value());
}

TEST_F(FileSystemTest, FoldersOpenOnlyWithBackupSemantics) {
  stdfs::create_directories(stdfs::path(root_) / "Dir");
  EXPECT_EQ(open("C:\\dir", kGenericRead, kFileShareAll).error().code, kErrorAccessDenied);
  auto dir = open("C:\\dir", kGenericRead, kFileShareAll, Disposition::OpenExisting, kFileFlagBackupSemantics);
  ASSERT_TRUE(dir.has_value());
  EXPECT_TRUE((*dir)->info()->is_directory());
  EXPECT_EQ((*dir)->final_path().value(), "\\\\?\\C:\\Dir");
}

TEST_F(FileSystemTest, CurrentDirectoryAnchorsRelativePaths) {
  stdfs::create_directories(stdfs::path(root_) / "Work");
  ASSERT_TRUE(fs_->set_current_directory("c:\\work").has_value());
  EXPECT_EQ(fs_->current_directory(), "C:\\Work");
  ASSERT_TRUE(fs_->write_file("notes.txt", "n").has_value());
  EXPECT_EQ(host_read("Work/notes.txt"), "n");
  EXPECT_EQ(fs_->full_path("..\\x").value(), "C:\\x");
  EXPECT_EQ(fs_->set_current_directory("C:\\absent").error().code, kErrorFileNotFound);
  EXPECT_EQ(fs_->logical_drives(), 1u << 2);
}

TEST_F(FileSystemTest, EveryOperationCanBeMadeToFail) {
  host_write("f.txt", "data");
  fs_->failures().fail_next(FsOp::Open, kErrorLockViolation);
  EXPECT_EQ(open("C:\\f.txt", kGenericRead, kFileShareAll).error().code, kErrorLockViolation);
  auto file = open("C:\\f.txt", kGenericRead | kGenericWrite, kFileShareAll);
  ASSERT_TRUE(file.has_value());
  fs_->failures().fail_next(FsOp::Flush, kErrorDiskFull);
  EXPECT_EQ((*file)->flush().error().code, kErrorDiskFull);
  EXPECT_TRUE((*file)->flush().has_value());
  fs_->failures().fail_next(FsOp::FinalPath, kErrorAccessDenied);
  EXPECT_EQ((*file)->final_path().error().code, kErrorAccessDenied);
  fs_->failures().fail_next(FsOp::Move, kErrorSharingViolation, 2);
  EXPECT_EQ(fs_->move("C:\\f.txt", "C:\\g.txt", 0).error().code, kErrorSharingViolation);
  EXPECT_EQ(fs_->move("C:\\f.txt", "C:\\g.txt", 0).error().code, kErrorSharingViolation);
  EXPECT_TRUE(fs_->move("C:\\f.txt", "C:\\g.txt", 0).has_value());
}

}  // namespace
}  // namespace vantrell::platform
