#include "core/clipboard_formats/capture_exclusion.h"

#include "core/base/text.h"
#include "core/clipboard_formats/process_name.h"

namespace vantrell {

std::vector<std::string> parse_name_list(std::string_view text) {
  static constexpr std::string_view kSeparators[] = {",", ";", "\uFF0C", "\uFF1B"};
  std::vector<std::string> names;
  std::size_t name_start = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t separator_size = 0;
    if (pos < text.size()) {
      for (std::string_view s : kSeparators) {
        if (text.substr(pos).starts_with(s)) separator_size = s.size();
      }
    }
    if (pos == text.size() || separator_size > 0) {
      if (pos > name_start) names.emplace_back(text.substr(name_start, pos - name_start));
      if (pos == text.size()) break;
      pos += separator_size;
      name_start = pos;
    } else {
      ++pos;
    }
  }
  return names;
}

bool is_process_excluded(std::string_view name, std::string_view list) {
  if (name.empty() || text::trim(list).empty()) return false;
  const std::string key = process_name_key(name);
  if (key.empty()) return false;
  for (const std::string& listed : parse_name_list(list)) {
    if (text::equals_ascii_ci(process_name_key(listed), key)) return true;
  }
  return false;
}

}  // namespace vantrell
