#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

// The one canonical absolute form of a folder path for the folder browser:
// "C:\dir\sub" or "\\server\share\dir". Text work only, never the disk, so
// it is safe on any thread. Refusals are whole user messages in the
// effective UI language.
namespace vantrell {

std::expected<std::string, std::string> normalize_browser_folder_path(std::string_view path);

// The components behind a path's root with "." and ".." applied (never above
// the root), or the unsupported-filename message.
std::expected<std::vector<std::string>, std::string> normalize_path_components(std::string_view rest);

// Whether a name may be one path component (or UNC server or share);
// `reserved_check` also refuses device names (CON, COM1, ...).
bool is_valid_path_name(std::string_view name, bool reserved_check);

}  // namespace vantrell
