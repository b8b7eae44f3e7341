#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantrell::platform {
class FileSystem;
}

// Path texts as they arrive from the clipboard or a request, shared by the
// clipboard code and the file menu's custom paths.
namespace vantrell {

// The first line that is not empty after trimming white space, then double
// quotes at both ends, then white space again; CR and LF each end a line.
std::optional<std::string> first_path_line(std::string_view text);

// Whether a path names a shell location ("shell:" in any letter case, or
// "::"), which needs no check, or an entry the file system can describe
// (links followed). Empty paths, paths with NUL and any error give false.
// The path is taken as it is, untrimmed.
bool local_path_exists(platform::FileSystem& fs, std::string_view path);

}  // namespace vantrell
