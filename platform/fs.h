#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drive_map.h"
#include "platform/failure_plan.h"
#include "platform/win32_error.h"

// The file system as the program sees it: every path is a Windows path
// ("C:\Users\me\x.png", "\\server\share\x", "\\?\C:\x"), names are found
// ignoring ASCII letter case, final paths come back in their true case, share
// modes are enforced between the handles of this process, and failures are
// Win32 error codes. Drive letters and shares map to host folders (DriveMap).
namespace vantrell::platform {

// Access rights (CreateFileW dwDesiredAccess).
inline constexpr std::uint32_t kGenericRead = 0x80000000u;
inline constexpr std::uint32_t kGenericWrite = 0x40000000u;
inline constexpr std::uint32_t kGenericAll = 0x10000000u;
inline constexpr std::uint32_t kFileReadData = 0x0001u;
inline constexpr std::uint32_t kFileWriteData = 0x0002u;
inline constexpr std::uint32_t kFileAppendData = 0x0004u;
inline constexpr std::uint32_t kFileReadAttributes = 0x0080u;
inline constexpr std::uint32_t kDeleteAccess = 0x00010000u;

// Share modes.
inline constexpr std::uint32_t kFileShareRead = 0x1u;
inline constexpr std::uint32_t kFileShareWrite = 0x2u;
inline constexpr std::uint32_t kFileShareDelete = 0x4u;
inline constexpr std::uint32_t kFileShareAll = 0x7u;

// Creation dispositions.
enum class Disposition : std::uint32_t {
  CreateNew = 1,
  CreateAlways = 2,
  OpenExisting = 3,
  OpenAlways = 4,
  TruncateExisting = 5,
};

// Flags (high bits of dwFlagsAndAttributes).
inline constexpr std::uint32_t kFileFlagBackupSemantics = 0x02000000u;
inline constexpr std::uint32_t kFileFlagOpenReparsePoint = 0x00200000u;
inline constexpr std::uint32_t kFileFlagWriteThrough = 0x80000000u;

// File attributes.
inline constexpr std::uint32_t kAttrReadonly = 0x1u;
inline constexpr std::uint32_t kAttrHidden = 0x2u;
inline constexpr std::uint32_t kAttrSystem = 0x4u;
inline constexpr std::uint32_t kAttrDirectory = 0x10u;
inline constexpr std::uint32_t kAttrArchive = 0x20u;
inline constexpr std::uint32_t kAttrNormal = 0x80u;
inline constexpr std::uint32_t kAttrTemporary = 0x100u;
inline constexpr std::uint32_t kAttrReparsePoint = 0x400u;
inline constexpr std::uint32_t kAttrOffline = 0x1000u;
inline constexpr std::uint32_t kAttrRecallOnOpen = 0x40000u;
inline constexpr std::uint32_t kAttrRecallOnDataAccess = 0x400000u;
// Reparse points, offline files and cloud placeholders.
inline constexpr std::uint32_t kPlaceholderAttributeMask = 0x441400u;

// Reparse tags.
inline constexpr std::uint32_t kReparseTagSymlink = 0xA000000Cu;
inline constexpr std::uint32_t kReparseTagMountPoint = 0xA0000003u;
inline constexpr std::uint32_t kReparseTagCloud = 0x9000001Au;
// The tag bit that marks links (symbolic links, junctions).
inline constexpr std::uint32_t kReparseTagNameSurrogateBit = 0x20000000u;

// MoveFileExW flags.
inline constexpr std::uint32_t kMoveFileReplaceExisting = 0x1u;
inline constexpr std::uint32_t kMoveFileCopyAllowed = 0x2u;
inline constexpr std::uint32_t kMoveFileWriteThrough = 0x8u;

// What the system reports about one entry.
struct FileInfo {
  std::uint32_t attributes = 0;
  std::uint32_t reparse_tag = 0;  // meaningful with kAttrReparsePoint
  std::uint64_t size = 0;
  std::uint64_t last_write_time = 0;  // FILETIME: 100 ns since 1601-01-01 UTC
  std::uint64_t creation_time = 0;     // the host's status-change time stands in
  std::uint64_t last_access_time = 0;
  std::uint64_t file_id = 0;          // the same for two names of one file

  bool is_directory() const { return (attributes & kAttrDirectory) != 0; }
  bool is_name_surrogate() const {
    return (attributes & kAttrReparsePoint) != 0 && (reparse_tag & kReparseTagNameSurrogateBit) != 0;
  }
  bool is_placeholder() const { return (attributes & kPlaceholderAttributeMask) != 0; }
};

struct DirectoryEntry {
  std::string name;  // in its true case
  FileInfo info;     // the entry itself, links not followed
};

// A folder's entries read up to a limit; `truncated` when more were there.
struct DirectoryListing {
  std::vector<DirectoryEntry> entries;
  bool truncated = false;
};

struct OpenRequest {
  std::string path;
  std::uint32_t access = kGenericRead;
  std::uint32_t share = kFileShareRead;
  Disposition disposition = Disposition::OpenExisting;
  // Attributes for a new file (low bits) and kFileFlag* values (high bits).
  std::uint32_t flags_and_attributes = 0;
};

enum class SeekOrigin { Begin, Current, End };

// Operations a test can make fail (FileSystem::failures()).
enum class FsOp {
  Open,
  Read,
  Write,
  Seek,
  Flush,
  Info,
  FinalPath,
  Move,
  DeleteFile,
  CreateDirectory,
  RemoveDirectory,
  SetAttributes,
  GetAttributes,
  ListDirectory,
  FullPath,
};

class FileSystem;
struct ShareTable;

// Identifies one file of the host (device and inode).
struct FileKey {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend auto operator<=>(const FileKey&, const FileKey&) = default;
};

// An open handle. Closing is destruction; a handle must not outlive the
// FileSystem that opened it. Not for concurrent use from several threads at
// once.
class File {
 public:
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // 0 bytes at the end of the file.
  Win32Result<std::size_t> read(std::span<std::byte> buffer);
  // Writes everything or fails.
  Win32Status write(std::span<const std::byte> data);
  Win32Status write(std::string_view data) { return write(std::as_bytes(std::span(data.data(), data.size()))); }
  // The new position.
  Win32Result<std::uint64_t> seek(std::int64_t offset, SeekOrigin origin);
  // FlushFileBuffers: needs write access.
  Win32Status flush();
  Win32Status set_end_of_file();
  // GetFileInformationByHandleEx: attributes, reparse tag, size.
  Win32Result<FileInfo> info();
  // GetFinalPathNameByHandleW (flags 0): "\\?\C:\Dir\File.txt" in the true
  // letter case, links resolved, following the file when it was moved.
  Win32Result<std::string> final_path();
  // The whole rest of the file.
  Win32Result<std::string> read_to_end();

  std::uint32_t access() const { return access_; }
  std::uint32_t share() const { return share_; }

 private:
  friend class FileSystem;
  File(FileSystem& fs, int fd, std::uint32_t access, std::uint32_t share, FileKey key, std::uint64_t share_id,
       bool is_link);

  bool can_read() const;
  bool can_write() const;

  FileSystem& fs_;
  int fd_ = -1;
  std::uint32_t access_ = 0;
  std::uint32_t share_ = 0;
  FileKey key_;
  std::uint64_t share_id_ = 0;
  bool is_link_ = false;
};

class FileSystem {
 public:
  struct Options {
    DriveMap drives = DriveMap::host_default();
    // Full Windows path; empty takes the host's working folder when it maps,
    // else the root of the first mapped drive.
    std::string current_directory;
  };

  explicit FileSystem(Options options);
  ~FileSystem();
  FileSystem(const FileSystem&) = delete;
  FileSystem& operator=(const FileSystem&) = delete;

  // --- paths ---
  // GetFullPathNameW against the current directory.
  Win32Result<std::string> full_path(std::string_view path);
  std::string current_directory() const;
  // The folder must exist; stored as its full path in true case.
  Win32Status set_current_directory(std::string_view path);
  // The host path that a Windows path names: existing components in their
  // true case, missing ones as spelled. For the few places that must hand a
  // path to a host library (a database engine, a spawned program).
  Win32Result<std::string> host_path(std::string_view path);
  // The Windows path of a host path (a path given on the command line, the
  // host's own executable); nothing when no drive maps it.
  std::optional<std::string> windows_path_of_host(std::string_view host_path) const;
  // GetLogicalDrives.
  std::uint32_t logical_drives() const;
  const DriveMap& drives() const { return drives_; }

  // --- files ---
  // CreateFileW.
  Win32Result<std::unique_ptr<File>> open(const OpenRequest& request);
  // Attributes of an entry: the last component itself when `follow_links` is
  // false (symbolic links report a name-surrogate reparse point).
  Win32Result<FileInfo> info(std::string_view path, bool follow_links = false);
  bool exists(std::string_view path);
  // MoveFileExW. Without kMoveFileReplaceExisting an existing target gives
  // ERROR_ALREADY_EXISTS (183) and both files stay as they were.
  Win32Status move(std::string_view from, std::string_view to, std::uint32_t flags);
  // DeleteFileW.
  Win32Status delete_file(std::string_view path);
  // CreateDirectoryW: ERROR_ALREADY_EXISTS when the entry exists,
  // ERROR_PATH_NOT_FOUND when the parent does not.
  Win32Status create_directory(std::string_view path);
  // The folder with every missing ancestor; an existing folder is success.
  Win32Status create_directory_all(std::string_view path);
  // RemoveDirectoryW: ERROR_DIR_NOT_EMPTY when it holds entries.
  Win32Status remove_directory(std::string_view path);
  // SetFileAttributesW: READONLY, HIDDEN, SYSTEM, ARCHIVE, TEMPORARY,
  // OFFLINE, NORMAL (alone clears all).
  Win32Status set_attributes(std::string_view path, std::uint32_t attributes);
  // The entries of a folder, "." and ".." left out, sorted by name.
  Win32Result<std::vector<DirectoryEntry>> list_directory(std::string_view path);
  // The same, enumeration stopped after `max_entries` names (so a huge folder
  // is never held whole); the kept entries sorted by name.
  Win32Result<DirectoryListing> list_directory_at_most(std::string_view path, std::size_t max_entries);

  // --- whole-file conveniences ---
  Win32Result<std::string> read_file(std::string_view path);
  // Creates or truncates (share read).
  Win32Status write_file(std::string_view path, std::string_view bytes);

  // --- test hooks ---
  FailurePlan<FsOp>& failures() { return failures_; }
  // Makes an entry report extra attributes (and a reparse tag), as cloud
  // placeholders and offline files do. 0 removes them.
  Win32Status set_extra_attributes(std::string_view path, std::uint32_t attributes, std::uint32_t reparse_tag = 0);
  // Handles open now (leak checks).
  std::size_t open_handle_count() const;

 private:
  friend class File;
  friend struct FsAccess;
  struct Resolved {
    std::string host;         // existing components in true case
    std::string parent_host;  // the folder that holds (or would hold) it
    std::string leaf;         // the last component as spelled
    bool exists = false;
    bool is_root = false;
  };
  struct Overlay {
    std::uint32_t attributes = 0;
    std::uint32_t reparse_tag = 0;
  };

  // `missing_folders_allowed`: folders that do not exist are taken as spelled
  // instead of failing with ERROR_PATH_NOT_FOUND.
  Win32Result<Resolved> resolve(std::string_view path, bool missing_folders_allowed = false);
  Win32Result<FileInfo> info_of_host(const std::string& host, bool follow) const;
  Win32Status check_delete_sharing(const std::string& host, std::uint32_t code);
  void release_share(FileKey key, std::uint64_t id);

  DriveMap drives_;
  mutable std::mutex mutex_;  // current directory, overlays, share table
  std::string current_directory_;
  std::unique_ptr<ShareTable> shares_;
  FailurePlan<FsOp> failures_;
};

}  // namespace vantrell::platform
