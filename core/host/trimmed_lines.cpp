#include "core/host/trimmed_lines.h"

#include "core/base/text.h"

namespace vantrell {

std::optional<std::string> next_trimmed_line(std::string_view& rest) {
  while (!rest.empty()) {
    const std::size_t end = rest.find_first_of("\r\n");
    const std::string_view piece = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const std::string_view trimmed = text::trim(piece);
    if (!trimmed.empty()) return std::string(trimmed);
  }
  return std::nullopt;
}

}  // namespace vantrell
