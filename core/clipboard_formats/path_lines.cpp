#include "core/clipboard_formats/path_lines.h"

#include "core/base/text.h"
#include "platform/fs.h"

namespace vantrell {

namespace {

std::string_view strip_quotes(std::string_view s) {
  while (!s.empty() && s.front() == '"') s.remove_prefix(1);
  while (!s.empty() && s.back() == '"') s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<std::string> first_path_line(std::string_view text) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text::trim(strip_quotes(text::trim(text.substr(start, end - start))));
    if (!line.empty()) return std::string(line);
    start = end + 1;
  }
  return std::nullopt;
}

bool local_path_exists(platform::FileSystem& fs, std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return false;
  if (text::starts_with_ascii_ci(path, "shell:") || path.starts_with("::")) return true;
  return fs.info(path, true).has_value();
}

}  // namespace vantrell
