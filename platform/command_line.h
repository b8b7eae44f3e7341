#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantrell::platform {

// The system's command-line splitter (CommandLineToArgvW) over a UTF-16 line.
//
// The first word follows the program-name rule: when the line starts with a
// double quote it runs to the next double quote (backslashes are plain
// characters there), otherwise to the first space or tab, so a line that
// starts with white space has an empty first word.
//
// Later words are separated by spaces and tabs outside quotes. A double
// quote preceded by 2n backslashes gives n backslashes and opens or closes
// quoting; preceded by 2n + 1 backslashes it gives n backslashes and a
// literal quote; backslashes before anything else are plain. Inside quotes,
// two double quotes in a row give one literal quote and close the quoting.
// A quoted empty text ("") is an empty word.
//
// An empty line gives no words (the system would answer with the program's
// own path, which no caller wants).
std::vector<std::u16string> command_line_to_argv(std::u16string_view line);

}  // namespace vantrell::platform
