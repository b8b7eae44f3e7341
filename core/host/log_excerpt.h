#pragma once

#include <cstdint>
#include <string>
#include <expected>
#include <string_view>

#include "core/base/clock.h"
#include "platform/fs.h"

// The newest log file of a folder, as the support pages and the local API
// show it: a short header, then the file's text, or only its end when the
// file is large.
namespace vantrell {

// Files larger than this contribute only their last this many bytes.
inline constexpr std::uint64_t kLogExcerptMaxBytes = 524'288;

struct LogExcerpt {
  std::string path;
  std::string text;
  bool truncated = false;
};

// The most recently written file of `folder` (names ending ".log"), with
// the header "// Log file: …" and "// Exported: " in local time. Errors are
// texts for the user: no folder, no log file, an unreadable file.
std::expected<LogExcerpt, std::string> read_latest_log_excerpt(platform::FileSystem& fs, const Clock& clock,
                                                               std::string_view folder);

}  // namespace vantrell
