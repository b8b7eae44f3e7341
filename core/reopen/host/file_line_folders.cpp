#include "core/reopen/host/file_line_folders.h"

#include <algorithm>

#include "core/base/text.h"
#include "core/base/ui_language.h"
#include "core/menus/path_probes.h"
#include "core/menus/shell_places.h"

namespace vantrell {

namespace {

std::string_view unquoted(std::string_view text) {
  text = text::trim(text);
  while (!text.empty() && text.front() == '"') text.remove_prefix(1);
  while (!text.empty() && text.back() == '"') text.remove_suffix(1);
  return text::trim(text);
}

std::string_view comparable(std::string_view text) {
  text = unquoted(text);
  while (!text.empty() && (text.back() == '\\' || text.back() == '/')) text.remove_suffix(1);
  return text;
}

}  // namespace

bool is_file_line_entry(std::string_view line) {
  const std::string_view trimmed = text::trim(line);
  if (trimmed.empty() || trimmed.front() == '#') return false;
  return !std::ranges::all_of(trimmed, [](char c) { return c == '-'; });
}

std::optional<std::size_t> find_file_line_folder(const std::vector<std::string>& lines, std::string_view folder) {
  const std::string_view wanted = comparable(folder);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!is_file_line_entry(lines[i])) continue;
    if (text::equals_ascii_ci(comparable(lines[i]), wanted)) return i;
  }
  return std::nullopt;
}

std::expected<std::string, std::string> validate_file_line_folder(platform::FileSystem& fs, std::string_view folder) {
  const std::string_view text = unquoted(folder);
  const bool clean = !text.empty() && text.find_first_of(std::string_view("\0\n\r", 3)) == std::string_view::npos;
  if (clean && is_shell_namespace_path(text)) return std::string(text);
  if (clean && is_folder_path(fs, text) && fs.list_directory_at_most(text, 0)) return std::string(text);
  return std::unexpected(
      std::string(bilingual("绳上只挂文件夹，请选择可访问的文件夹", "Only accessible folders can be added to the line")));
}

}  // namespace vantrell
