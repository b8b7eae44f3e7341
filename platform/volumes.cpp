#include "platform/volumes.h"

#include <sys/statvfs.h>

#include <optional>
#include <utility>

#include "core/base/text.h"
#include "platform/fs.h"

namespace vantrell::platform {

namespace {

thread_local std::uint32_t t_error_mode = 0;

// "c:" and "C:/" as "C:\".
std::string root_key(std::string_view root) {
  std::string key = text::ascii_lower(root);
  for (char& c : key) {
    if (c == '/') c = '\\';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (!key.ends_with('\\')) key += '\\';
  return key;
}

}  // namespace

Volumes::Volumes(std::shared_ptr<FileSystem> fs) : fs_(std::move(fs)) {}

std::optional<VolumeSpec> Volumes::spec_of(std::string_view root) const {
  const std::string key = root_key(root);
  {
    std::lock_guard lock(mutex_);
    if (auto it = volumes_.find(key); it != volumes_.end()) return it->second;
  }
  if (!fs_ || !fs_->exists(key)) return std::nullopt;
  VolumeSpec spec;
  spec.drive_type = key.starts_with("\\\\") ? kDriveRemote : kDriveFixed;
  auto host = fs_->host_path(key);
  struct statvfs st {};
  if (host && ::statvfs(host->c_str(), &st) == 0) {
    spec.space = DiskSpace{static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize,
                           static_cast<std::uint64_t>(st.f_blocks) * st.f_frsize,
                           static_cast<std::uint64_t>(st.f_bfree) * st.f_frsize};
  } else {
    spec.space = std::unexpected(Win32Error(kErrorNotReady));
  }
  return spec;
}

void Volumes::note_access(const VolumeSpec& spec) {
  if (!spec.no_medium || (t_error_mode & kSemFailCriticalErrors) != 0) return;
  std::lock_guard lock(mutex_);
  ++critical_error_dialogs_;
}

std::uint32_t Volumes::drive_type(std::string_view root) {
  const auto spec = spec_of(root);
  return spec ? spec->drive_type : kDriveNoRootDir;
}

Win32Result<std::string> Volumes::volume_name(std::string_view root) {
  const auto spec = spec_of(root);
  if (!spec) return std::unexpected(Win32Error(kErrorPathNotFound));
  note_access(*spec);
  return spec->name;
}

Win32Result<DiskSpace> Volumes::disk_free_space(std::string_view root) {
  const auto spec = spec_of(root);
  if (!spec) return std::unexpected(Win32Error(kErrorPathNotFound));
  note_access(*spec);
  return spec->space;
}

std::uint32_t Volumes::set_thread_error_mode(std::uint32_t mode) { return std::exchange(t_error_mode, mode); }

std::uint32_t Volumes::thread_error_mode() const { return t_error_mode; }

void Volumes::set_volume(std::string_view root, VolumeSpec spec) {
  std::lock_guard lock(mutex_);
  volumes_.insert_or_assign(root_key(root), std::move(spec));
}

std::uint32_t Volumes::critical_error_dialogs() const {
  std::lock_guard lock(mutex_);
  return critical_error_dialogs_;
}

}  // namespace vantrell::platform
