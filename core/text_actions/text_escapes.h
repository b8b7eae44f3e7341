#pragma once

#include <string>
#include <string_view>

namespace vantrell::text_actions {

// With `expand` set, replaces backslash-r by CR, then backslash-n by LF, then
// backslash-t by TAB, each a plain left-to-right replace-all over the whole
// text. No other escape exists: a doubled backslash stays as it is.
std::string expand_text_escapes(std::string_view text, bool expand);

}  // namespace vantrell::text_actions
