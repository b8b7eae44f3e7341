#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/host/host.h"
#include "core/host/host_registrations.h"
#include "core/menus/file_menu_config.h"

// The file line: the row of folders the file browser shows, which are the
// entries of the file menu's custom path lines. Each edit below is one
// read-modify-write of those lines under the file-menu edit lock: the host
// lock is held only to copy the lines out and to put the saved ones back,
// never while the file is written. A successful edit always rewrites
// FileMenuConfig.json and sends "nativeSettingsChanged" {"configId":
// "menu_file"}, even when it changed nothing; a failed save changes nothing
// and sends nothing. Every index counts all lines (blanks, comments and
// separators included), so those keep their places when entries move.
namespace vantrell {

// A drop position on the line: the folder goes `next_back` − 1 lines before
// `next_anchor`, else `prev_forward` lines after `prev_anchor`, else at
// `fallback_index` (a found next anchor always wins).
struct FileLinePlacement {
  std::string folder;
  std::optional<std::string> next_anchor;
  std::uint64_t next_back = 1;
  std::optional<std::string> prev_anchor;
  std::uint64_t prev_forward = 0;
  std::uint64_t fallback_index = 0;
};

// A removed entry with its nearest entries above and below. A distance is
// the number of lines stepped to reach the entry, or, without one, the
// number of lines on that side.
struct FileLineRemoval {
  std::string removed;
  std::optional<std::string> prev_entry;
  std::uint64_t prev_distance = 0;
  std::optional<std::string> next_entry;
  std::uint64_t next_distance = 0;
  std::uint64_t index = 0;
  friend bool operator==(const FileLineRemoval&, const FileLineRemoval&) = default;
};

// Not blank, not a comment ("#"), not only hyphens (after trimming).
bool is_file_line_entry(std::string_view line);
// Trimmed, double quotes stripped at both ends, trimmed again, trailing
// slashes and backslashes removed.
std::string reduce_file_line_path(std::string_view text);
// The index of the first entry whose reduced form equals the reduced path
// ignoring ASCII letter case.
std::optional<std::size_t> find_file_line_entry(const std::vector<std::string>& lines, std::string_view path);

// The text to store for a folder to add: trimmed and unquoted, without NUL,
// LF or CR, and a shell location ("shell:", "::") or an existing folder.
// Otherwise the message in the UI language.
std::expected<std::string, std::string> validate_file_line_folder(const Host& host, std::string_view text);

// Whether the folder was on the line already (then nothing is inserted).
std::expected<bool, std::string> add_file_line_folder(const Host& host, std::string_view path,
                                                      const std::optional<std::string>& anchor);
// How many folders were inserted; they stand together, in the given order,
// directly before the anchor (or at the end).
std::expected<std::uint64_t, std::string> add_file_line_folders(const Host& host,
                                                                const std::vector<std::string>& paths,
                                                                const std::optional<std::string>& anchor);
// Whether the folder changed place (it ends directly before the anchor, or last).
std::expected<bool, std::string> move_file_line_folder(const Host& host, std::string_view path,
                                                       const std::optional<std::string>& anchor);
std::expected<std::optional<FileLineRemoval>, std::string> remove_file_line_folder(const Host& host,
                                                                                   std::string_view path);
// Whether the folder was inserted (false when it was on the line already).
std::expected<bool, std::string> insert_file_line_folder(const Host& host, const FileLinePlacement& placement);

// What the edits need of the file menu's configuration, which the host's
// file-menu piece owns: a host state part, reached under the host lock.
struct FileLineConfigAccess {
  struct Copy {
    FileMenuPaths paths;
    std::string config_path;
  };
  // The custom path lines and the configuration file, or the text that
  // refuses the edit.
  std::function<std::expected<Copy, std::string>(HostState& state)> copy;
  std::function<void(HostState& state, const FileMenuPaths& paths)> replace;
  // Writes the configuration (built-in: `save_file_menu_config`).
  std::function<Status(const Host& host, const FileMenuPaths& paths, const FileMenuSettings& settings,
                       std::string_view config_path)>
      save;
};

void register_file_line_config_access(HostRegistrations& registrations, FileLineConfigAccess access);

}  // namespace vantrell
