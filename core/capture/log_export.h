#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/clock.h"
#include "platform/fs.h"

// The native host's log as the support pages and the local API show it: the
// newest log file of the log folder, with a short header, whole or only its
// end when it is large.
namespace vantrell {

// Files larger than this contribute only their last this many bytes.
inline constexpr std::uint64_t kLogExportMaxBytes = 524'288;

struct LogExport {
  std::string text;
  std::string path;
  bool truncated = false;
};

// The folder joined with "vantrell-lisker.log".
std::string native_log_file_path(std::string_view folder);

// The most recently written regular file of the folder whose name, ASCII
// lower-cased, begins "vantrell-lisker" and ends ".log"; the first listed
// wins a tie.
std::optional<std::string> find_newest_log_file(platform::FileSystem& fs, std::string_view folder);

// The header "// Log file: …", "// Exported: " with the local time and its
// offset, then the file's text (its byte order mark dropped), or its last
// 512 KiB after a truncation note. Invalid UTF-8 shows as U+FFFD. Errors:
// "未找到日志文件。目录：" and the folder, or the system's text of a failed
// read.
std::expected<LogExport, std::string> export_log_file(platform::FileSystem& fs, const Clock& clock,
                                                      std::string_view folder);

}  // namespace vantrell
