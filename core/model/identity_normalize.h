#pragma once

#include <string>
#include <string_view>

namespace vantrell::platform {
class FileSystem;
}

// The normalised forms of texts and paths that identity keys are built from,
// so that two captures of the same content compare equal.
namespace vantrell {

// Line breaks made "\n" (CR LF and lone CR alike), then trimmed.
std::string normalize_identity_text(std::string_view text);

// Trimmed, "/" made "\", trailing "\" removed. No file-system access.
std::string normalize_path_text(std::string_view path);

// The final path of the file or folder the trimmed text names, as the file
// system reports it (true letter case, "\\?\" prefix); `normalize_path_text`
// when it cannot be resolved. Never fails.
std::string normalize_identity_path(std::string_view path, platform::FileSystem& fs);

}  // namespace vantrell
