#include "platform/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <map>

#include "core/base/text.h"
#include "platform/windows_path.h"

namespace vantrell::platform {

// Handles open on each file, for the share-mode checks, and the attributes
// the host cannot store (hidden, temporary, placeholder flags).
struct ShareTable {
  struct Entry {
    std::uint64_t id = 0;
    std::uint32_t access = 0;
    std::uint32_t share = 0;
  };
  std::map<FileKey, std::vector<Entry>> open;
  std::map<FileKey, std::pair<std::uint32_t, std::uint32_t>> overlays;  // attributes, tag
  std::uint64_t next_id = 1;
  std::size_t handle_count = 0;
};

namespace {

constexpr std::uint32_t kOverlayAttributes = kAttrHidden | kAttrSystem | kAttrArchive | kAttrTemporary |
                                             kAttrOffline | kAttrRecallOnOpen | kAttrRecallOnDataAccess;

bool wants_read(std::uint32_t access) {
  return (access & (kGenericRead | kGenericAll | kFileReadData)) != 0;
}
// Append data without write data: every write lands at the end of the file.
bool append_only(std::uint32_t access) {
  return (access & kFileAppendData) != 0 && (access & (kGenericWrite | kGenericAll | kFileWriteData)) == 0;
}

bool wants_write(std::uint32_t access) {
  return (access & (kGenericWrite | kGenericAll | kFileWriteData | kFileAppendData)) != 0;
}
bool wants_delete(std::uint32_t access) { return (access & (kDeleteAccess | kGenericAll)) != 0; }
bool has_data_access(std::uint32_t access) {
  return wants_read(access) || wants_write(access) || wants_delete(access);
}

// Whether a new open (access, share) is refused by an existing handle.
bool share_conflict(const ShareTable::Entry& existing, std::uint32_t access, std::uint32_t share) {
  if (!has_data_access(existing.access) || !has_data_access(access)) return false;
  if (wants_read(access) && !(existing.share & kFileShareRead)) return true;
  if (wants_write(access) && !(existing.share & kFileShareWrite)) return true;
  if (wants_delete(access) && !(existing.share & kFileShareDelete)) return true;
  if (wants_read(existing.access) && !(share & kFileShareRead)) return true;
  if (wants_write(existing.access) && !(share & kFileShareWrite)) return true;
  if (wants_delete(existing.access) && !(share & kFileShareDelete)) return true;
  return false;
}

FileKey key_of(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::uint64_t filetime_of(const struct timespec& ts) {
  // 100 ns intervals between 1601-01-01 and 1970-01-01.
  constexpr std::int64_t kEpochDelta = 116444736000000000LL;
  std::int64_t value = static_cast<std::int64_t>(ts.tv_sec) * 10000000LL + ts.tv_nsec / 100 + kEpochDelta;
  return value < 0 ? 0 : static_cast<std::uint64_t>(value);
}

Win32Error errno_error(std::string_view what, const std::string& host) {
  int e = errno;
  return Win32Error::from_errno(e, std::string(what) + " " + host);
}

std::optional<std::string> fd_path(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char buffer[PATH_MAX + 1];
  ssize_t n = ::readlink(link, buffer, PATH_MAX);
  if (n < 0) return std::nullopt;
  return std::string(buffer, static_cast<std::size_t>(n));
}

// The names in `folder` equal to `name` ignoring ASCII case, sorted.
Win32Result<std::optional<std::string>> find_case_variant(const std::string& folder, std::string_view name) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return std::unexpected(errno_error("opendir", folder));
  std::vector<std::string> matches;
  while (struct dirent* entry = ::readdir(dir)) {
    std::string_view entry_name = entry->d_name;
    if (entry_name == "." || entry_name == "..") continue;
    if (text::equals_ascii_ci(entry_name, name)) matches.emplace_back(entry_name);
  }
  ::closedir(dir);
  if (matches.empty()) return std::optional<std::string>();
  std::sort(matches.begin(), matches.end());
  return std::optional<std::string>(matches.front());
}

bool valid_listed_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '\\' || is_invalid_name_char(c)) return false;
  }
  return true;
}

}  // namespace

struct FsAccess {
  // What the system reports for a stat result; `link_to_folder` says whether a
  // link's target is a folder.
  static FileInfo make_info(const FileSystem& fs, const struct stat& st, bool link_to_folder) {
    FileInfo info;
    if (S_ISLNK(st.st_mode)) {
      info.attributes |= kAttrReparsePoint;
      info.reparse_tag = kReparseTagSymlink;
      if (link_to_folder) info.attributes |= kAttrDirectory;
    } else if (S_ISDIR(st.st_mode)) {
      info.attributes |= kAttrDirectory;
    } else {
      if ((st.st_mode & S_IWUSR) == 0) info.attributes |= kAttrReadonly;
      info.size = static_cast<std::uint64_t>(st.st_size);
    }
    {
      std::lock_guard lock(fs.mutex_);
      auto it = fs.shares_->overlays.find(key_of(st));
      if (it != fs.shares_->overlays.end()) {
        info.attributes |= it->second.first;
        if ((it->second.first & kAttrReparsePoint) != 0) info.reparse_tag = it->second.second;
      }
    }
    if (info.attributes == 0) info.attributes = kAttrNormal;
    info.last_write_time = filetime_of(st.st_mtim);
    info.creation_time = filetime_of(st.st_ctim);
    info.last_access_time = filetime_of(st.st_atim);
    info.file_id = static_cast<std::uint64_t>(st.st_ino);
    return info;
  }
};

// ---------------------------------------------------------------- File

File::File(FileSystem& fs, int fd, std::uint32_t access, std::uint32_t share, FileKey key, std::uint64_t share_id,
           bool is_link)
    : fs_(fs), fd_(fd), access_(access), share_(share), key_(key), share_id_(share_id), is_link_(is_link) {}

File::~File() {
  if (fd_ >= 0) ::close(fd_);
  fs_.release_share(key_, share_id_);
}

bool File::can_read() const { return !is_link_ && wants_read(access_); }
bool File::can_write() const { return !is_link_ && wants_write(access_); }

Win32Result<std::size_t> File::read(std::span<std::byte> buffer) {
  if (auto code = fs_.failures_.take(FsOp::Read)) return win32_fail(*code);
  if (!can_read()) return win32_fail(kErrorAccessDenied);
  for (;;) {
    ssize_t n = ::read(fd_, buffer.data(), buffer.size());
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EINTR) continue;
    return std::unexpected(Win32Error::from_errno(errno, "read"));
  }
}

Win32Status File::write(std::span<const std::byte> data) {
  if (auto code = fs_.failures_.take(FsOp::Write)) return win32_fail(*code);
  if (!can_write()) return win32_fail(kErrorAccessDenied);
  while (!data.empty()) {
    ssize_t n = ::write(fd_, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(Win32Error::from_errno(errno, "write"));
    }
    if (n == 0) return win32_fail(kErrorDiskFull);
    data = data.subspan(static_cast<std::size_t>(n));
  }
  return {};
}

Win32Result<std::uint64_t> File::seek(std::int64_t offset, SeekOrigin origin) {
  if (auto code = fs_.failures_.take(FsOp::Seek)) return win32_fail(*code);
  if (is_link_) return win32_fail(kErrorInvalidHandle);
  int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
  off_t position = ::lseek(fd_, static_cast<off_t>(offset), whence);
  if (position < 0) {
    if (errno == EINVAL) return win32_fail(131, "negative seek");  // ERROR_NEGATIVE_SEEK
    return std::unexpected(Win32Error::from_errno(errno, "seek"));
  }
  return static_cast<std::uint64_t>(position);
}

Win32Status File::flush() {
  if (auto code = fs_.failures_.take(FsOp::Flush)) return win32_fail(*code);
  if (!can_write()) return win32_fail(kErrorAccessDenied);
  if (::fsync(fd_) != 0) return std::unexpected(Win32Error::from_errno(errno, "fsync"));
  return {};
}

Win32Status File::set_end_of_file() {
  if (!can_write()) return win32_fail(kErrorAccessDenied);
  off_t position = ::lseek(fd_, 0, SEEK_CUR);
  if (position < 0 || ::ftruncate(fd_, position) != 0) {
    return std::unexpected(Win32Error::from_errno(errno, "ftruncate"));
  }
  return {};
}

Win32Result<FileInfo> File::info() {
  if (auto code = fs_.failures_.take(FsOp::Info)) return win32_fail(*code);
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return std::unexpected(Win32Error::from_errno(errno, "fstat"));
  bool link_to_folder = false;
  if (is_link_) {
    if (auto path = fd_path(fd_)) {
      struct stat target {};
      link_to_folder = ::stat(path->c_str(), &target) == 0 && S_ISDIR(target.st_mode);
    }
  }
  return FsAccess::make_info(fs_, st, link_to_folder);
}

Win32Result<std::string> File::final_path() {
  if (auto code = fs_.failures_.take(FsOp::FinalPath)) return win32_fail(*code);
  auto path = fd_path(fd_);
  if (!path) return std::unexpected(Win32Error::from_errno(errno, "handle path"));
  if (path->ends_with(" (deleted)")) return win32_fail(kErrorFileNotFound, "file was deleted");
  auto windows = fs_.windows_path_of_host(*path);
  if (!windows) return win32_fail(kErrorPathNotFound, "no drive maps " + *path);
  return "\\\\?\\" + *windows;
}

Win32Result<std::string> File::read_to_end() {
  std::string out;
  std::byte buffer[65536];
  for (;;) {
    auto n = read(buffer);
    if (!n) return std::unexpected(n.error());
    if (*n == 0) return out;
    out.append(reinterpret_cast<const char*>(buffer), *n);
  }
}

// ---------------------------------------------------------------- FileSystem

FileSystem::FileSystem(Options options) : drives_(std::move(options.drives)), shares_(std::make_unique<ShareTable>()) {
  drives_.canonicalize();
  current_directory_ = std::move(options.current_directory);
  if (current_directory_.empty()) {
    char buffer[PATH_MAX];
    if (::getcwd(buffer, sizeof buffer) != nullptr) {
      if (auto windows = drives_.to_windows(buffer)) current_directory_ = *windows;
    }
  }
  if (current_directory_.empty()) {
    std::uint32_t mask = drives_.drive_mask();
    for (int i = 0; i < 26; ++i) {
      if (mask & (1u << i)) {
        current_directory_ = std::string{static_cast<char>('A' + i), ':', '\\'};
        break;
      }
    }
  }
  if (current_directory_.empty()) current_directory_ = "C:\\";
}

FileSystem::~FileSystem() = default;

Win32Result<std::string> FileSystem::full_path(std::string_view path) {
  if (auto code = failures_.take(FsOp::FullPath)) return win32_fail(*code);
  return full_path_name(path, current_directory());
}

std::string FileSystem::current_directory() const {
  std::lock_guard lock(mutex_);
  return current_directory_;
}

Win32Status FileSystem::set_current_directory(std::string_view path) {
  auto resolved = resolve(path);
  if (!resolved) return std::unexpected(resolved.error());
  if (!resolved->exists) return win32_fail(kErrorFileNotFound);
  struct stat st {};
  if (::stat(resolved->host.c_str(), &st) != 0) return std::unexpected(errno_error("stat", resolved->host));
  if (!S_ISDIR(st.st_mode)) return win32_fail(kErrorDirectory);
  auto windows = drives_.to_windows(resolved->host);
  if (!windows) return win32_fail(kErrorPathNotFound);
  std::lock_guard lock(mutex_);
  current_directory_ = *windows;
  return {};
}

Win32Result<std::string> FileSystem::host_path(std::string_view path) {
  auto resolved = resolve(path, true);
  if (!resolved) return std::unexpected(resolved.error());
  return resolved->host;
}

std::optional<std::string> FileSystem::windows_path_of_host(std::string_view host_path) const {
  return drives_.to_windows(host_path);
}

std::uint32_t FileSystem::logical_drives() const { return drives_.drive_mask(); }

Win32Result<FileSystem::Resolved> FileSystem::resolve(std::string_view path, bool missing_folders_allowed) {
  auto full = full_path_name(path, current_directory());
  if (!full) return std::unexpected(full.error());
  auto located = drives_.locate(parse_windows_path(*full));
  if (!located) return std::unexpected(located.error());

  Resolved out;
  out.host = located->root;
  struct stat st {};
  if (::stat(out.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    return win32_fail(kErrorPathNotFound, "drive folder missing: " + out.host);
  }
  const auto& segments = located->segments;
  if (segments.empty()) {
    out.exists = true;
    out.is_root = true;
    out.parent_host = out.host;
    return out;
  }
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const bool last = i + 1 == segments.size();
    const std::string& segment = segments[i];
    std::string candidate = host_join(out.host, segment);
    struct stat entry {};
    bool found = ::lstat(candidate.c_str(), &entry) == 0;
    if (!found && errno != ENOENT) return std::unexpected(errno_error("lstat", candidate));
    if (!found) {
      auto variant = find_case_variant(out.host, segment);
      if (!variant) return std::unexpected(variant.error());
      if (*variant) {
        candidate = host_join(out.host, **variant);
        found = ::lstat(candidate.c_str(), &entry) == 0;
      }
    }
    if (last) {
      out.parent_host = out.host;
      out.leaf = segment;
      out.host = candidate;
      out.exists = found;
      return out;
    }
    if (!found && missing_folders_allowed) {
      out.host = candidate;
      for (std::size_t j = i + 1; j < segments.size(); ++j) {
        if (j + 1 == segments.size()) {
          out.parent_host = out.host;
          out.leaf = segments[j];
        }
        out.host = host_join(out.host, segments[j]);
      }
      return out;
    }
    if (!found) return win32_fail(kErrorPathNotFound, "missing folder " + candidate);
    struct stat target {};
    if (::stat(candidate.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) {
      return win32_fail(kErrorPathNotFound, "not a folder: " + candidate);
    }
    out.host = std::move(candidate);
  }
  return out;
}

Win32Result<FileInfo> FileSystem::info_of_host(const std::string& host, bool follow) const {
  struct stat st {};
  if ((follow ? ::stat(host.c_str(), &st) : ::lstat(host.c_str(), &st)) != 0) {
    return std::unexpected(errno_error(follow ? "stat" : "lstat", host));
  }
  bool link_to_folder = false;
  if (S_ISLNK(st.st_mode)) {
    struct stat target {};
    link_to_folder = ::stat(host.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
  }
  return FsAccess::make_info(*this, st, link_to_folder);
}

Win32Status FileSystem::check_delete_sharing(const std::string& host, std::uint32_t code) {
  struct stat st {};
  if (::lstat(host.c_str(), &st) != 0) return std::unexpected(errno_error("lstat", host));
  std::lock_guard lock(mutex_);
  auto it = shares_->open.find(key_of(st));
  if (it == shares_->open.end()) return {};
  for (const auto& entry : it->second) {
    if (share_conflict(entry, kDeleteAccess, kFileShareAll)) return win32_fail(code);
  }
  return {};
}

void FileSystem::release_share(FileKey key, std::uint64_t id) {
  std::lock_guard lock(mutex_);
  --shares_->handle_count;
  auto it = shares_->open.find(key);
  if (it == shares_->open.end()) return;
  std::erase_if(it->second, [id](const ShareTable::Entry& e) { return e.id == id; });
  if (it->second.empty()) shares_->open.erase(it);
}

std::size_t FileSystem::open_handle_count() const {
  std::lock_guard lock(mutex_);
  return shares_->handle_count;
}

Win32Result<std::unique_ptr<File>> FileSystem::open(const OpenRequest& request) {
  if (auto code = failures_.take(FsOp::Open)) return win32_fail(*code);
  auto resolved = resolve(request.path);
  if (!resolved) return std::unexpected(resolved.error());
  const std::uint32_t access = request.access;
  const std::uint32_t flags = request.flags_and_attributes;
  const Disposition disposition = request.disposition;
  const std::string& host = resolved->host;

  int fd = -1;
  bool is_link = false;
  bool created = false;
  bool truncate = false;

  if (!resolved->exists) {
    if (disposition == Disposition::OpenExisting || disposition == Disposition::TruncateExisting) {
      return win32_fail(kErrorFileNotFound);
    }
    int mode_flags = wants_write(access) && wants_read(access) ? O_RDWR : wants_write(access) ? O_WRONLY : O_RDONLY;
    if (append_only(access)) mode_flags |= O_APPEND;
    mode_t mode = (flags & kAttrReadonly) ? 0444 : 0666;
    fd = ::open(host.c_str(), mode_flags | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST) return win32_fail(kErrorFileExists);
      return std::unexpected(errno_error("create", host));
    }
    created = true;
  } else {
    if (disposition == Disposition::CreateNew) return win32_fail(kErrorFileExists);
    struct stat entry {};
    if (::lstat(host.c_str(), &entry) != 0) return std::unexpected(errno_error("lstat", host));
    if (S_ISLNK(entry.st_mode) && (flags & kFileFlagOpenReparsePoint)) {
      fd = ::open(host.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) return std::unexpected(errno_error("open link", host));
      is_link = true;
    } else {
      struct stat target {};
      if (::stat(host.c_str(), &target) != 0) {
        if (errno == ENOENT) return win32_fail(kErrorFileNotFound, "dangling link " + host);
        return std::unexpected(errno_error("stat", host));
      }
      if (S_ISDIR(target.st_mode)) {
        if (!(flags & kFileFlagBackupSemantics) || wants_write(access)) return win32_fail(kErrorAccessDenied);
        fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      } else {
        bool readonly = (target.st_mode & S_IWUSR) == 0;
        truncate = disposition == Disposition::CreateAlways || disposition == Disposition::TruncateExisting;
        if (readonly && (wants_write(access) || truncate)) return win32_fail(kErrorAccessDenied);
        if (disposition == Disposition::TruncateExisting && !wants_write(access)) {
          return win32_fail(kErrorAccessDenied);
        }
        int mode_flags;
        if (!has_data_access(access) || (!wants_read(access) && !wants_write(access))) {
          mode_flags = O_PATH;
        } else {
          mode_flags = wants_write(access) && wants_read(access) ? O_RDWR
                       : wants_write(access)                      ? O_WRONLY
                                                                  : O_RDONLY;
        }
        if (truncate && mode_flags == O_PATH) mode_flags = O_WRONLY;
        if (append_only(access) && mode_flags != O_PATH) mode_flags |= O_APPEND;
        fd = ::open(host.c_str(), mode_flags | O_CLOEXEC);
      }
      if (fd < 0) return std::unexpected(errno_error("open", host));
    }
  }

  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    auto error = errno_error("fstat", host);
    ::close(fd);
    return std::unexpected(error);
  }
  FileKey key = key_of(st);
  std::uint64_t id = 0;
  {
    std::lock_guard lock(mutex_);
    auto& entries = shares_->open[key];
    for (const auto& entry : entries) {
      if (share_conflict(entry, access, request.share)) {
        ::close(fd);
        return win32_fail(kErrorSharingViolation);
      }
    }
    id = shares_->next_id++;
    entries.push_back({id, access, request.share});
    ++shares_->handle_count;
    if (created || truncate) {
      std::uint32_t wanted = flags & kOverlayAttributes;
      if (wanted != 0) {
        shares_->overlays[key] = {wanted, 0};
      } else {
        shares_->overlays.erase(key);
      }
    }
  }
  auto file = std::unique_ptr<File>(new File(*this, fd, access, request.share, key, id, is_link));
  if (truncate && ::ftruncate(fd, 0) != 0) return std::unexpected(errno_error("truncate", host));
  return file;
}

Win32Result<FileInfo> FileSystem::info(std::string_view path, bool follow_links) {
  if (auto code = failures_.take(FsOp::GetAttributes)) return win32_fail(*code);
  auto resolved = resolve(path);
  if (!resolved) return std::unexpected(resolved.error());
  if (!resolved->exists) return win32_fail(kErrorFileNotFound);
  return info_of_host(resolved->host, follow_links);
}

bool FileSystem::exists(std::string_view path) {
  auto resolved = resolve(path);
  return resolved && resolved->exists;
}

Win32Status FileSystem::move(std::string_view from, std::string_view to, std::uint32_t flags) {
  if (auto code = failures_.take(FsOp::Move)) return win32_fail(*code);
  auto source = resolve(from);
  if (!source) return std::unexpected(source.error());
  if (!source->exists) return win32_fail(kErrorFileNotFound);
  if (source->is_root) return win32_fail(kErrorAccessDenied);
  auto target = resolve(to);
  if (!target) return std::unexpected(target.error());
  if (target->is_root) return win32_fail(kErrorAccessDenied);
  if (auto sharing = check_delete_sharing(source->host, kErrorSharingViolation); !sharing) return sharing;

  struct stat source_stat {};
  if (::lstat(source->host.c_str(), &source_stat) != 0) return std::unexpected(errno_error("lstat", source->host));

  std::string destination = target->host;
  if (target->exists) {
    struct stat target_stat {};
    if (::lstat(target->host.c_str(), &target_stat) != 0) return std::unexpected(errno_error("lstat", target->host));
    if (key_of(target_stat) == key_of(source_stat)) {
      // A new spelling of the same name.
      destination = host_join(target->parent_host, target->leaf);
      if (::rename(source->host.c_str(), destination.c_str()) != 0) {
        return std::unexpected(errno_error("rename", destination));
      }
    } else {
      if (!(flags & kMoveFileReplaceExisting)) return win32_fail(kErrorAlreadyExists);
      if (S_ISDIR(target_stat.st_mode) || S_ISDIR(source_stat.st_mode)) return win32_fail(kErrorAccessDenied);
      if (!S_ISLNK(target_stat.st_mode) && (target_stat.st_mode & S_IWUSR) == 0) {
        return win32_fail(kErrorAccessDenied);
      }
      if (auto sharing = check_delete_sharing(target->host, kErrorAccessDenied); !sharing) return sharing;
      if (::rename(source->host.c_str(), target->host.c_str()) != 0) {
        if (errno == EXDEV) return win32_fail(kErrorNotSameDevice);
        return std::unexpected(errno_error("rename", target->host));
      }
      std::lock_guard lock(mutex_);
      shares_->overlays.erase(key_of(target_stat));
    }
  } else {
    if (::renameat2(AT_FDCWD, source->host.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) != 0) {
      if (errno == EEXIST) return win32_fail(kErrorAlreadyExists);
      if (errno == EXDEV) return win32_fail(kErrorNotSameDevice);
      if (errno != EINVAL) return std::unexpected(errno_error("rename", destination));
      // The host file system has no no-replace rename: link, then unlink.
      if (S_ISDIR(source_stat.st_mode)) {
        if (::rename(source->host.c_str(), destination.c_str()) != 0) {
          return std::unexpected(errno_error("rename", destination));
        }
      } else {
        if (::link(source->host.c_str(), destination.c_str()) != 0) {
          if (errno == EEXIST) return win32_fail(kErrorAlreadyExists);
          return std::unexpected(errno_error("link", destination));
        }
        ::unlink(source->host.c_str());
      }
    }
  }
  if (flags & kMoveFileWriteThrough) {
    int dir = ::open(target->parent_host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      int rc = ::fsync(dir);
      int saved = errno;
      ::close(dir);
      if (rc != 0) return std::unexpected(Win32Error::from_errno(saved, "fsync folder"));
    }
  }
  return {};
}

Win32Status FileSystem::delete_file(std::string_view path) {
  if (auto code = failures_.take(FsOp::DeleteFile)) return win32_fail(*code);
  auto resolved = resolve(path);
  if (!resolved) return std::unexpected(resolved.error());
  if (!resolved->exists) return win32_fail(kErrorFileNotFound);
  struct stat st {};
  if (::lstat(resolved->host.c_str(), &st) != 0) return std::unexpected(errno_error("lstat", resolved->host));
  if (S_ISDIR(st.st_mode)) return win32_fail(kErrorAccessDenied);
  if (!S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0) return win32_fail(kErrorAccessDenied);
  if (auto sharing = check_delete_sharing(resolved->host, kErrorSharingViolation); !sharing) return sharing;
  if (::unlink(resolved->host.c_str()) != 0) return std::unexpected(errno_error("unlink", resolved->host));
  if (st.st_nlink <= 1) {
    std::lock_guard lock(mutex_);
    shares_->overlays.erase(key_of(st));
  }
  return {};
}

Win32Status FileSystem::create_directory(std::string_view path) {
  if (auto code = failures_.take(FsOp::CreateDirectory)) return win32_fail(*code);
  auto resolved = resolve(path);
  if (!resolved) return std::unexpected(resolved.error());
  if (resolved->exists) return win32_fail(kErrorAlreadyExists);
  if (::mkdir(resolved->host.c_str(), 0777) != 0) {
    if (errno == EEXIST) return win32_fail(kErrorAlreadyExists);
    return std::unexpected(errno_error("mkdir", resolved->host));
  }
  return {};
}

Win32Status FileSystem::create_directory_all(std::string_view path) {
  auto full = full_path(path);
  if (!full) return std::unexpected(full.error());
  WindowsPath parsed = parse_windows_path(*full);
  if (parsed.segments.empty()) return {};
  std::string prefix = windows_path_prefix(parsed);
  for (const auto& segment : parsed.segments) {
    prefix += "\\";
    prefix += segment;
    auto made = create_directory(prefix);
    if (made) continue;
    if (made.error().code != kErrorAlreadyExists) return made;
    auto existing = info(prefix, true);
    if (!existing) return std::unexpected(existing.error());
    if (!existing->is_directory()) return win32_fail(kErrorAlreadyExists, "a file stands where a folder is wanted");
  }
  return {};
}

Win32Status FileSystem::remove_directory(std::string_view path) {
  if (auto code = failures_.take(FsOp::RemoveDirectory)) return win32_fail(*code);
  auto resolved = resolve(path);
  if (!resolved) return std::unexpected(resolved.error());
  if (!resolved->exists) return win32_fail(kErrorFileNotFound);
  if (resolved->is_root) return win32_fail(kErrorAccessDenied);
  struct stat st {};
  if (::lstat(resolved->host.c_str(), &st) != 0) return std::unexpected(errno_error("lstat", resolved->host));
  if (S_ISLNK(st.st_mode)) {
    struct stat target {};
    if (::stat(resolved->host.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) return win32_fail(kErrorDirectory);
    if (::unlink(resolved->host.c_str()) != 0) return std::unexpected(errno_error("unlink", resolved->host));
    return {};
  }
  if (!S_ISDIR(st.st_mode)) return win32_fail(kErrorDirectory);
  if (::rmdir(resolved->host.c_str()) != 0) return std::unexpected(errno_error("rmdir", resolved->host));
  return {};
}

Win32Status FileSystem::set_attributes(std::string_view path, std::uint32_t attributes) {
  if (auto code = failures_.take(FsOp::SetAttributes)) return win32_fail(*code);
  auto resolved = resolve(path);
  if (!resolved) return std::unexpected(resolved.error());
  if (!resolved->exists) return win32_fail(kErrorFileNotFound);
  struct stat st {};
  if (::lstat(resolved->host.c_str(), &st) != 0) return std::unexpected(errno_error("lstat", resolved->host));
  if (S_ISREG(st.st_mode)) {
    mode_t mode = st.st_mode & 07777;
    mode_t wanted = (attributes & kAttrReadonly) ? (mode & ~static_cast<mode_t>(0222)) : (mode | S_IWUSR);
    if (wanted != mode && ::chmod(resolved->host.c_str(), wanted) != 0) {
      return std::unexpected(errno_error("chmod", resolved->host));
    }
  }
  std::lock_guard lock(mutex_);
  FileKey key = key_of(st);
  auto& overlay = shares_->overlays[key];
  std::uint32_t kept = overlay.first & kAttrReparsePoint;
  overlay.first = kept | (attributes & kOverlayAttributes);
  if (overlay.first == 0) shares_->overlays.erase(key);
  return {};
}

Win32Status FileSystem::set_extra_attributes(std::string_view path, std::uint32_t attributes,
                                             std::uint32_t reparse_tag) {
  auto resolved = resolve(path);
  if (!resolved) return std::unexpected(resolved.error());
  if (!resolved->exists) return win32_fail(kErrorFileNotFound);
  struct stat st {};
  if (::lstat(resolved->host.c_str(), &st) != 0) return std::unexpected(errno_error("lstat", resolved->host));
  std::lock_guard lock(mutex_);
  if (attributes == 0) {
    shares_->overlays.erase(key_of(st));
  } else {
    shares_->overlays[key_of(st)] = {attributes, reparse_tag};
  }
  return {};
}

Win32Result<std::vector<DirectoryEntry>> FileSystem::list_directory(std::string_view path) {
  auto listing = list_directory_at_most(path, static_cast<std::size_t>(-1));
  if (!listing) return std::unexpected(listing.error());
  return std::move(listing->entries);
}

Win32Result<DirectoryListing> FileSystem::list_directory_at_most(std::string_view path, std::size_t max_entries) {
  if (auto code = failures_.take(FsOp::ListDirectory)) return win32_fail(*code);
  auto resolved = resolve(path);
  if (!resolved) return std::unexpected(resolved.error());
  if (!resolved->exists) return win32_fail(kErrorPathNotFound);
  DIR* dir = ::opendir(resolved->host.c_str());
  if (dir == nullptr) {
    if (errno == ENOTDIR) return win32_fail(kErrorDirectory);
    return std::unexpected(errno_error("opendir", resolved->host));
  }
  DirectoryListing listing;
  std::vector<std::string> names;
  while (struct dirent* entry = ::readdir(dir)) {
    if (!valid_listed_name(entry->d_name)) continue;
    if (names.size() == max_entries) {
      listing.truncated = true;
      break;
    }
    names.emplace_back(entry->d_name);
  }
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(names.size());
  for (auto& name : names) keyed.emplace_back(text::ascii_lower(name), std::move(name));
  std::sort(keyed.begin(), keyed.end());
  listing.entries.reserve(keyed.size());
  // Each entry is read relative to the open folder, without walking the
  // folder's path again.
  const int folder = ::dirfd(dir);
  for (auto& [key, name] : keyed) {
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // removed meanwhile
    bool link_to_folder = false;
    if (S_ISLNK(st.st_mode)) {
      struct stat target {};
      link_to_folder = ::fstatat(folder, name.c_str(), &target, 0) == 0 && S_ISDIR(target.st_mode);
    }
    listing.entries.push_back({std::move(name), FsAccess::make_info(*this, st, link_to_folder)});
  }
  ::closedir(dir);
  return listing;
}

Win32Result<std::string> FileSystem::read_file(std::string_view path) {
  auto file = open({std::string(path), kGenericRead, kFileShareRead, Disposition::OpenExisting, 0});
  if (!file) return std::unexpected(file.error());
  return (*file)->read_to_end();
}

Win32Status FileSystem::write_file(std::string_view path, std::string_view bytes) {
  auto file = open({std::string(path), kGenericWrite, kFileShareRead, Disposition::CreateAlways, 0});
  if (!file) return std::unexpected(file.error());
  return (*file)->write(bytes);
}

}  // namespace vantrell::platform
