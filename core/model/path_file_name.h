#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantrell {

// The last component of a Windows path ("b.txt" of "C:\a\b.txt", "a" of
// "C:\a\"); nothing for a bare root or prefix, a path ending in "..", or a
// name that is not valid UTF-8.
std::optional<std::string> path_file_name(std::string_view path);

}  // namespace vantrell
