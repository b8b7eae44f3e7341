#include "core/menus/custom_paths.h"

#include <algorithm>
#include <utility>

#include "core/base/text.h"

namespace vantrell {

namespace {

enum class LineKind { Path, Separator, Skipped };

LineKind classify(std::string_view trimmed) {
  if (trimmed.empty() || trimmed.front() == '#') return LineKind::Skipped;
  if (trimmed.find_first_not_of('-') == std::string_view::npos) return LineKind::Separator;
  return LineKind::Path;
}

json::Value string_array(const std::vector<std::string>& items) {
  json::Array out;
  out.reserve(items.size());
  for (const std::string& s : items) out.emplace_back(s);
  return json::Value(std::move(out));
}

std::string_view strip_quotes(std::string_view s) {
  while (!s.empty() && s.front() == '"') s.remove_prefix(1);
  while (!s.empty() && s.back() == '"') s.remove_suffix(1);
  return s;
}

}  // namespace

bool custom_path_equals(std::string_view a, std::string_view b) {
  return text::equals_ascii_ci(text::trim(a), text::trim(b));
}

std::vector<std::string> split_custom_path_lines(const FileMenuPaths& paths) {
  std::vector<std::string> out;
  for (const std::string& line : paths.lines) {
    const std::string_view trimmed = text::trim(line);
    if (classify(trimmed) == LineKind::Path) out.emplace_back(trimmed);
  }
  return out;
}

std::vector<std::optional<std::string>> custom_path_entries(const std::vector<std::string>& lines) {
  std::vector<std::optional<std::string>> out;
  for (const std::string& line : lines) {
    const std::string_view trimmed = text::trim(line);
    switch (classify(trimmed)) {
      case LineKind::Path: out.emplace_back(std::string(trimmed)); break;
      case LineKind::Separator: out.emplace_back(std::nullopt); break;
      case LineKind::Skipped: break;
    }
  }
  return out;
}

json::Value file_menu_custom_paths_json(const FileMenuPaths& paths) {
  json::Object out;
  out.push_back("lines", string_array(paths.lines));
  out.push_back("paths", string_array(split_custom_path_lines(paths)));
  return json::Value(std::move(out));
}

json::Value file_menu_custom_paths_full_json(const FileMenuPaths& paths) {
  json::Value out = file_menu_custom_paths_json(paths);
  out.as_object()->push_back("openedFolders", string_array(paths.opened_folders));
  return out;
}

bool add_custom_path(FileMenuPaths& paths, std::string_view path) {
  const std::string_view normal = text::trim(strip_quotes(text::trim(path)));
  if (normal.empty()) return false;
  for (const std::string& entry : split_custom_path_lines(paths)) {
    if (custom_path_equals(entry, normal)) return false;
  }
  paths.lines.emplace_back(normal);
  return true;
}

bool remove_custom_path(std::vector<std::string>& lines, std::string_view path) {
  const std::string_view wanted = text::trim(path);
  const auto removed = std::erase_if(lines, [&](const std::string& line) { return custom_path_equals(line, wanted); });
  return removed > 0;
}

bool move_custom_path(std::vector<std::string>& lines, std::string_view path, std::int32_t offset) {
  const std::string_view wanted = text::trim(path);
  const auto found =
      std::find_if(lines.begin(), lines.end(), [&](const std::string& line) { return custom_path_equals(line, wanted); });
  if (found == lines.end()) return false;
  const std::int64_t target = static_cast<std::int64_t>(found - lines.begin()) + offset;
  if (target < 0 || target >= static_cast<std::int64_t>(lines.size())) return false;
  std::swap(*found, lines[static_cast<std::size_t>(target)]);
  return true;
}

}  // namespace vantrell
