#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// An inline option group of a rule pattern: "(?" + letters among i, m, n, s,
// x and "-" (at least one letter) + ")" or ":". Shared by the translation and
// the masking of patterns, which both follow the ignore-whitespace mode.
namespace vantrell::text_actions {

struct InlineOptionGroup {
  std::size_t end = 0;             // just after the closing ")" or ":"
  bool ignore_whitespace = false;  // the x mode after the group head
  bool scoped = false;             // ended with ":", so its options end with the group
};

// Nothing when the text at `open` (a "(") is not an option group. A group
// without "x" keeps `ignore_whitespace`.
std::optional<InlineOptionGroup> read_inline_option_group(std::string_view pattern, std::size_t open,
                                                          bool ignore_whitespace);

}  // namespace vantrell::text_actions
