#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json_value.h"
#include "core/menus/file_menu_config.h"

// The user's own list of folders and files at the root of the file menu.
// A line is a path entry, a separator (only hyphens), a comment (starts with
// "#") or blank; lines keep the text they were stored with. Paths compare
// trimmed, ASCII letters folded. (The clipboard's `first_path_line` and
// `local_path_exists` live with the clipboard path helpers.)
namespace vantrell {

// The path entries, trimmed, in list order.
std::vector<std::string> split_custom_path_lines(const FileMenuPaths& paths);
// Path entries and separators in order; a separator is an empty slot.
std::vector<std::optional<std::string>> custom_path_entries(const std::vector<std::string>& lines);

// {"lines", "paths"} and {"lines", "paths", "openedFolders"}.
json::Value file_menu_custom_paths_json(const FileMenuPaths& paths);
json::Value file_menu_custom_paths_full_json(const FileMenuPaths& paths);

// Appends the path (trimmed, quotes removed) unless it is empty or listed.
bool add_custom_path(FileMenuPaths& paths, std::string_view path);
// Removes every line equal to the trimmed path.
bool remove_custom_path(std::vector<std::string>& lines, std::string_view path);
// Swaps the first line equal to the path with the line `offset` away.
bool move_custom_path(std::vector<std::string>& lines, std::string_view path, std::int32_t offset);

// Trimmed texts of equal length, equal after folding ASCII letters.
bool custom_path_equals(std::string_view a, std::string_view b);

}  // namespace vantrell
