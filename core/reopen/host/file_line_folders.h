#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs.h"

// The file line's folders are the lines of the file menu's "Files" text;
// comments ('#'), separators (only '-') and blank lines stay where they are.
// The rules every file-line edit shares: which lines are folders, how a
// folder is found among them, and which folders may be added.
namespace vantrell {

// A folder entry: not blank, not a comment, not only dashes.
bool is_file_line_entry(std::string_view line);
// The index (counting every line) of the first entry naming the folder:
// both trimmed, unquoted, trimmed again and without trailing separators,
// equal apart from ASCII letter case.
std::optional<std::size_t> find_file_line_folder(const std::vector<std::string>& lines, std::string_view folder);
// The folder trimmed and unquoted when it is a shell path or an existing,
// readable folder; otherwise the refusal message in the UI language.
std::expected<std::string, std::string> validate_file_line_folder(platform::FileSystem& fs, std::string_view folder);

}  // namespace vantrell
