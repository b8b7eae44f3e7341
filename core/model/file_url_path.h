#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.h"

// File URLs and the Windows paths they name, both ways.
namespace vantrell {

// The local path of a "file:" URL: "file:///C:/Users/x" gives C:\Users\x,
// "file://localhost/C:/x" gives C:\x, "file://server/share/dir" gives
// \\server\share\dir. Nothing when the text has no slash or backslash right
// after its first colon, does not parse as a file URL, names no drive or
// share, or encodes "/", "\" or NUL inside a segment ("%2F", "%5C", "%00").
std::optional<std::string> file_url_to_path(std::string_view url);

// The file URL of an absolute drive or UNC path (the extended-length forms
// \\?\C:\... and \\?\UNC\server\share\... lose their prefix first): "file:///"
// and the drive path with forward slashes, or "file://server/share/...";
// segments percent-encoded. "迁移目标图片路径不是可用的绝对文件路径。" for any
// other path.
Result<std::string> file_url_for_path(std::string_view path);

}  // namespace vantrell
