#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// The texts of list rows, bounded whatever a record holds.
namespace vantrell {

// Trimmed; beyond 1000 UTF-16 code units, the first 1000 and "..." (half of
// a surrogate pair at the cut becomes U+FFFD).
std::string cut_list_text(std::string_view text);

// The final component of a Windows path after trimming and dropping trailing
// separators; empty for a bare root or drive and a path ending in "..".
std::string image_file_name(std::string_view path);

// The summary when the title is empty or the marker "(no title)" (any ASCII
// case) and the summary is not; else the title.
std::string list_display_text(std::string_view title, std::string_view summary);

// The paths that are neither empty nor white space only, in order.
std::vector<std::string> non_blank_file_paths(const std::vector<std::string>& paths);

// A count as the 32-bit number the records carry, saturating.
inline std::int32_t saturating_i32(std::size_t n) {
  constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
  return n > kMax ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(n);
}

// The UTF-16 code units [begin, end) of a text as UTF-8; half of a surrogate
// pair at either cut becomes U+FFFD, as do invalid bytes.
std::string utf16_slice(std::string_view text, std::size_t begin, std::size_t end);

}  // namespace vantrell
