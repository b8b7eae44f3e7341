#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32_error.h"
#include "platform/windows_path.h"

namespace vantrell::platform {

// Which host folder stands for each drive letter and network share. The
// default maps C: to the host's root; tests map drives to temporary folders.
// Drives and shares that are not mapped do not exist.
class DriveMap {
 public:
  // C: -> "/".
  static DriveMap host_default();

  // `host_folder` is an absolute host path; it is used as given (callers
  // pass canonical folders so that final paths map back).
  void map_drive(char letter, std::string host_folder);
  void unmap_drive(char letter);
  // \\server\share -> host folder (server and share compared ignoring ASCII case).
  void map_share(std::string_view server, std::string_view share, std::string host_folder);

  // Replaces every mapped folder that exists by its canonical host path
  // (links resolved), so that paths the host reports map back.
  void canonicalize();

  std::optional<std::string> drive_folder(char letter) const;
  // Bit 0 = A: ... bit 25 = Z:, one per mapped drive.
  std::uint32_t drive_mask() const;

  // The host folder of a full path's root (drive or share) and the segments
  // below it. Unmapped drive: ERROR_PATH_NOT_FOUND; unknown server:
  // ERROR_BAD_NETPATH; unknown share on a known server: ERROR_BAD_NET_NAME;
  // device paths: ERROR_FILE_NOT_FOUND; a relative form: ERROR_INVALID_NAME; a
  // component with a character Windows refuses in names, or "." / ".." in a
  // verbatim path: ERROR_INVALID_NAME.
  struct Located {
    std::string root;                   // host folder
    std::vector<std::string> segments;  // Windows components below it
  };
  Win32Result<Located> locate(const WindowsPath& full_path) const;

  // The host path of a full Windows path, segments joined as spelled (no
  // letter-case resolution).
  Win32Result<std::string> to_host(const WindowsPath& full_path) const;

  // The Windows path ("C:\dir\file", "\\server\share\dir") of a host path
  // under a mapped folder (the deepest mapping wins); nothing when no mapping
  // contains it or a component cannot be a Windows name.
  std::optional<std::string> to_windows(std::string_view host_path) const;

 private:
  std::map<char, std::string> drives_;
  struct Share {
    std::string server;
    std::string share;
    std::string folder;
  };
  std::vector<Share> shares_;
};

// Joins a host folder and one more name.
std::string host_join(std::string_view folder, std::string_view name);

}  // namespace vantrell::platform
