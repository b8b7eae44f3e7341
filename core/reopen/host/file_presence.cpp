#include "core/reopen/host/file_presence.h"

#include <string>

#include "core/base/text.h"
#include "platform/windows_path.h"

namespace vantrell {

namespace {

constexpr std::size_t kLongestPath = 32760;
// Reparse point, offline, recall on open, recall on data access.
constexpr std::uint32_t kUndecidableAttributes = 0x441400;

bool is_cloud_folder(const std::string& lower) {
  return lower == "dropbox" || lower.starts_with("icloud") || lower.starts_with("onedrive");
}

}  // namespace

FilePresence probe_local_file_presence(platform::FileSystem& fs, platform::Volumes& volumes, std::string_view path) {
  using platform::WindowsPathKind;
  if (path.size() > kLongestPath || !platform::is_absolute_windows_path(path)) return FilePresence::Undetermined;
  const platform::WindowsPath parsed = platform::parse_windows_path(path);
  for (const std::string& name : parsed.segments) {
    if (name == "." || name == "..") return FilePresence::Undetermined;
    const std::string lower = text::ascii_lower(name);
    if (is_cloud_folder(lower) || name.find(':') != std::string::npos || name.ends_with(' ') || name.ends_with('.')) {
      return FilePresence::Undetermined;
    }
  }
  if (parsed.kind != WindowsPathKind::Drive && parsed.kind != WindowsPathKind::VerbatimDrive) {
    return FilePresence::Undetermined;
  }
  const std::string root = std::string(1, parsed.drive) + ":\\";
  if (volumes.drive_type(root) != platform::kDriveFixed) return FilePresence::Undetermined;
  std::string built = platform::windows_path_prefix(parsed) + "\\";
  bool first = true;
  // The root first, then each name in turn.
  for (std::size_t i = 0; i <= parsed.segments.size(); ++i) {
    if (i > 0) {
      if (!first) built += '\\';
      built += parsed.segments[i - 1];
      first = false;
    }
    const auto info = fs.info(built, false);
    if (info) {
      if ((info->attributes & kUndecidableAttributes) != 0) return FilePresence::Undetermined;
      continue;
    }
    const std::uint32_t code = info.error().code;
    if (code == platform::kErrorFileNotFound || code == platform::kErrorPathNotFound) {
      return i > 0 ? FilePresence::Missing : FilePresence::Undetermined;
    }
    return FilePresence::Undetermined;
  }
  return FilePresence::Present;
}

}  // namespace vantrell
