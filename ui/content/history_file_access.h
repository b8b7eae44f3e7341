#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs.h"

// Careful access to the files behind history pictures and their thumbnail
// cache: nothing is followed through a link, links, offline files and cloud
// placeholders are refused, every folder from the drive root down is held
// open with read-only sharing, and a file's size, time and attributes must
// be the same by path and by handle.
namespace vantrell::ui {

// Opening with this flag never downloads a cloud placeholder.
inline constexpr std::uint32_t kFileFlagOpenNoRecall = 0x00100000u;
// Read-attributes handles that hold an object while work runs.
inline constexpr std::uint32_t kGuardFlags =
    platform::kFileFlagBackupSemantics | platform::kFileFlagOpenReparsePoint | kFileFlagOpenNoRecall;
inline constexpr std::uint32_t kReadFlags = platform::kFileFlagOpenReparsePoint | kFileFlagOpenNoRecall;

// No reparse point, offline or recall bit, and no link tag.
bool attributes_safe(const platform::FileInfo& info);
// Size, last-write time and attribute bits agree.
bool same_file_facts(const platform::FileInfo& a, const platform::FileInfo& b);

// Why a careful step failed.
struct AccessFailure {
  enum class Kind : std::uint8_t { Io, Unsafe, Changed, WrongKind };
  Kind kind = Kind::Io;
  std::uint32_t win32 = 0;  // for Io
};
template <class T>
using AccessResult = std::expected<T, AccessFailure>;

// Attributes without following a final link.
AccessResult<platform::FileInfo> info_by_path(platform::FileSystem& fs, std::string_view path);
// A read-attributes handle sharing read only; its facts must be safe and
// equal `by_path`.
AccessResult<std::unique_ptr<platform::File>> open_guard_handle(platform::FileSystem& fs, std::string_view path,
                                                                const platform::FileInfo& by_path);
// A read handle sharing read only, checked like a guard.
AccessResult<std::unique_ptr<platform::File>> open_checked_read(platform::FileSystem& fs, std::string_view path,
                                                                const platform::FileInfo& by_path);

// The folders from the drive root down to `path` itself ("C:\", "C:\a",
// "C:\a\b.png"); empty for a path without a root.
std::vector<std::string> path_ancestors(std::string_view path);

// Reads until `buffer` is full or the file ends; the number of bytes read.
platform::Win32Result<std::size_t> read_fully(platform::File& file, std::span<std::byte> buffer);

}  // namespace vantrell::ui
