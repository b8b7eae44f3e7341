#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop.h"
#include "platform/fs.h"

// Small services of the file menu around Explorer: the drive roots present,
// the order of folder-listing entries by the sort setting, and the argument
// that makes Explorer show a path.
namespace vantrell {

// "A:\" to "Z:\" for each drive present, in letter order.
std::vector<std::string> logical_drive_roots(const platform::FileSystem& fs);

// A folder-listing entry as sorting sees it; the times are Windows file times
// and absent when the entry's attributes could not be read.
struct SortableFileEntry {
  std::string path;
  struct Times {
    std::uint64_t creation = 0;
    std::uint64_t last_access = 0;
    std::uint64_t last_write = 0;
  };
  std::optional<Times> times;
};

// Stable: 0 keeps the order; 2, 3, 4 newest first by creation, last access,
// last write (no times count as 1970); 1 and any other mode by the final name
// with ASCII letters folded.
std::vector<SortableFileEntry> sort_file_entries(std::vector<SortableFileEntry> entries, int mode);

// The argument for Explorer: a folder quoted, a file as /select,"path";
// nothing for a blank, unusable or missing path.
std::optional<std::string> explorer_select_argument(platform::FileSystem& fs, std::string_view path);

// Starts Explorer showing the path (nothing in headless mode or for a path
// that does not exist); only a failure to start Explorer is an error.
std::expected<void, std::string> reveal_in_explorer(const platform::Desktop& desktop, bool headless,
                                                    std::string_view path);

}  // namespace vantrell
