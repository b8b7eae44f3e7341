#pragma once

#include <optional>
#include <string>
#include <string_view>

// Line-by-line import: every line of a text that is not blank becomes an
// item of its own.
namespace vantrell {

// The next line of `rest`, trimmed of white space, skipping blank lines;
// nothing when the text is used up. CR and LF each end a line on their own.
std::optional<std::string> next_trimmed_line(std::string_view& rest);

}  // namespace vantrell
