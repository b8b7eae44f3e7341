#pragma once

#include <string>
#include <string_view>

namespace vantrell {

// The text of a paste as the options ask: with `standard_text` reflowed by
// the built-in standard-text clean-up; with `append_newline` followed by
// CR LF unless it already ends with a line feed. Never fails.
std::string apply_paste_text_options(std::string_view text, bool append_newline, bool standard_text);

}  // namespace vantrell
