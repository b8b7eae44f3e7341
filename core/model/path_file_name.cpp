#include "core/model/path_file_name.h"

#include "core/base/text.h"
#include "platform/windows_path.h"

namespace vantrell {

std::optional<std::string> path_file_name(std::string_view path) {
  const platform::WindowsPath parsed = platform::parse_windows_path(path);
  std::size_t count = parsed.segments.size();
  // "." components are no names; verbatim paths keep every component as
  // written.
  if (!parsed.is_verbatim()) {
    while (count > 0 && parsed.segments[count - 1] == ".") --count;
  }
  if (count == 0) return std::nullopt;
  const std::string& last = parsed.segments[count - 1];
  if (last == ".." || last.empty() || !text::is_valid_utf8(last)) return std::nullopt;
  return last;
}

}  // namespace vantrell
