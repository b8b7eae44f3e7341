#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win32_error.h"

// Drives and volumes: a root's drive type, its volume label and its free
// space, and the thread's error mode that keeps a drive without a medium
// from raising a system dialog. Every mapped drive of the file system is a
// fixed drive with an empty label and the host folder's space unless a test
// describes the root otherwise (card readers, network drives, labels,
// failures). Thread-safe.
namespace vantrell::platform {

class FileSystem;

// GetDriveTypeW answers.
inline constexpr std::uint32_t kDriveUnknown = 0;
inline constexpr std::uint32_t kDriveNoRootDir = 1;
inline constexpr std::uint32_t kDriveRemovable = 2;
inline constexpr std::uint32_t kDriveFixed = 3;
inline constexpr std::uint32_t kDriveRemote = 4;
inline constexpr std::uint32_t kDriveCdrom = 5;
inline constexpr std::uint32_t kDriveRamdisk = 6;

// SetThreadErrorMode flags.
inline constexpr std::uint32_t kSemFailCriticalErrors = 0x0001;


struct DiskSpace {
  std::uint64_t free_to_caller = 0;
  std::uint64_t total = 0;
  std::uint64_t total_free = 0;
};

// One root as a test describes it.
struct VolumeSpec {
  std::uint32_t drive_type = kDriveFixed;
  Win32Result<std::string> name = std::string();
  Win32Result<DiskSpace> space = DiskSpace{};
  // A drive without a medium: a volume call made while the thread's error
  // mode lacks kSemFailCriticalErrors would show the system's dialog.
  bool no_medium = false;
};

class Volumes {
 public:
  explicit Volumes(std::shared_ptr<FileSystem> fs);

  // GetDriveTypeW of a root ("C:\").
  std::uint32_t drive_type(std::string_view root);
  // GetVolumeInformationW, the volume name only.
  Win32Result<std::string> volume_name(std::string_view root);
  // GetDiskFreeSpaceExW.
  Win32Result<DiskSpace> disk_free_space(std::string_view root);
  // SetThreadErrorMode for the calling thread; returns the previous mode.
  std::uint32_t set_thread_error_mode(std::uint32_t mode);
  std::uint32_t thread_error_mode() const;

  // --- test hooks ---
  void set_volume(std::string_view root, VolumeSpec spec);
  // How often a call reached a drive without a medium with critical errors
  // not suppressed (each would have shown the system's dialog).
  std::uint32_t critical_error_dialogs() const;

 private:
  std::optional<VolumeSpec> spec_of(std::string_view root) const;
  void note_access(const VolumeSpec& spec);

  std::shared_ptr<FileSystem> fs_;
  mutable std::mutex mutex_;
  std::map<std::string, VolumeSpec, std::less<>> volumes_;
  std::uint32_t critical_error_dialogs_ = 0;
};

}  // namespace vantrell::platform
