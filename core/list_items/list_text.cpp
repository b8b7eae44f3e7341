#include "core/list_items/list_text.h"

#include "core/base/text.h"
#include "core/model/path_file_name.h"

namespace vantrell {

namespace {

constexpr std::size_t kListTextUnits = 1000;
constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

std::string utf16_slice(std::string_view text, std::size_t begin, std::size_t end) {
  std::string out;
  std::size_t unit = 0;
  std::size_t pos = 0;
  while (pos < text.size() && unit < end) {
    std::optional<char32_t> c = text::decode_utf8_at(text, pos);
    if (!c) {
      c = kReplacement;  // one unit per invalid byte, as the UTF-16 conversion counts it
      ++pos;
    }
    const std::size_t width = *c > 0xFFFF ? 2 : 1;
    const std::size_t first = unit;
    unit += width;
    if (unit <= begin) continue;
    if (width == 2 && (first < begin || unit > end)) {
      text::append_utf8(out, kReplacement);  // only one half lies inside
    } else {
      text::append_utf8(out, *c);
    }
  }
  return out;
}

std::string cut_list_text(std::string_view text) {
  const std::string_view trimmed = text::trim(text);
  if (text::utf16_length(trimmed) <= kListTextUnits) return std::string(trimmed);
  return utf16_slice(trimmed, 0, kListTextUnits) + "...";
}

std::string image_file_name(std::string_view path) {
  std::string_view rest = text::trim(path);
  while (!rest.empty() && (rest.back() == '\\' || rest.back() == '/')) rest.remove_suffix(1);
  return path_file_name(rest).value_or("");
}

std::string list_display_text(std::string_view title, std::string_view summary) {
  const bool untitled = title.empty() || text::equals_ascii_ci(title, "(no title)");
  return std::string(untitled && !summary.empty() ? summary : title);
}

std::vector<std::string> non_blank_file_paths(const std::vector<std::string>& paths) {
  std::vector<std::string> out;
  for (const std::string& path : paths) {
    if (!text::is_blank(path)) out.push_back(path);
  }
  return out;
}

}  // namespace vantrell
