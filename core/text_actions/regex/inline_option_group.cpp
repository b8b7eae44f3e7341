#include "core/text_actions/regex/inline_option_group.h"

namespace vantrell::text_actions {

std::optional<InlineOptionGroup> read_inline_option_group(std::string_view pattern, std::size_t open,
                                                          bool ignore_whitespace) {
  if (pattern.substr(open, 2) != "(?") return std::nullopt;
  bool sign = true;
  bool seen = false;
  bool mode = ignore_whitespace;
  for (std::size_t i = open + 2; i < pattern.size(); ++i) {
    switch (pattern[i]) {
      case 'i':
      case 'm':
      case 'n':
      case 's':
        seen = true;
        break;
      case 'x':
        seen = true;
        mode = sign;
        break;
      case '-':
        sign = false;
        break;
      case ')':
      case ':':
        if (!seen) return std::nullopt;
        return InlineOptionGroup{i + 1, mode, pattern[i] == ':'};
      default:
        return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace vantrell::text_actions
