#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/win32_error.h"

// The grammar of Windows paths, without touching any file system: which form
// a text has, whether it is absolute, and how the system's full-path function
// resolves it against a current directory.
namespace vantrell::platform {

enum class WindowsPathKind {
  Relative,        // name\name
  RootRelative,    // \name (the current drive's root)
  DriveRelative,   // C:name (the current folder of drive C)
  Drive,           // C:\name
  Unc,             // \\server\share\name
  VerbatimDrive,   // \\?\C:\name
  VerbatimUnc,     // \\?\UNC\server\share\name
  Verbatim,        // \\?\<anything else>\name (volume names, devices)
  DeviceDrive,     // \\.\C:\name
  Device,          // \\.\<name>\... (pipes, COM ports, ...)
};

struct WindowsPath {
  WindowsPathKind kind = WindowsPathKind::Relative;
  char drive = 0;           // letter of the drive forms, as written
  std::string server;       // UNC forms
  std::string share;        // UNC forms
  std::string device;       // Verbatim and Device forms: the first component
  bool has_root = false;    // a separator follows the prefix
  // The components after the prefix and root. In non-verbatim paths "/" and
  // "\" both separate and empty components are dropped; in verbatim paths
  // only "\" separates and every component is kept as written.
  std::vector<std::string> segments;
  bool trailing_separator = false;

  bool is_verbatim() const {
    return kind == WindowsPathKind::VerbatimDrive || kind == WindowsPathKind::VerbatimUnc ||
           kind == WindowsPathKind::Verbatim;
  }
};

WindowsPath parse_windows_path(std::string_view text);

// Absolute in the Windows sense: a drive with a root (C:\x), a UNC path, or a
// verbatim or device path. C:x, \x and x are not.
bool is_absolute_windows_path(std::string_view text);

// The prefix as written back: "C:", "\\server\share", "\\?\C:",
// "\\?\UNC\server\share", "\\?\<device>", "\\.\C:", "\\.\<device>"; empty for
// the relative forms.
std::string windows_path_prefix(const WindowsPath& path);

// The way GetFullPathNameW makes a path absolute: "/" becomes "\", runs of
// separators collapse, "." and ".." are applied (".." stops at the root),
// trailing dots and spaces of the last component go, a trailing separator is
// kept. Relative forms are resolved against `current_directory` (itself a full
// path). Verbatim paths come back unchanged. An empty text gives
// ERROR_INVALID_NAME.
Win32Result<std::string> full_path_name(std::string_view path, std::string_view current_directory);

// A name character Windows refuses in file names: below U+0020 or one of <>:"|?*.
bool is_invalid_name_char(char c);

}  // namespace vantrell::platform
