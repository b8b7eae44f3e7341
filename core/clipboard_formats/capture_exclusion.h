#pragma once

#include <string>
#include <string_view>
#include <vector>

// The configured lists of process names (the capture exclusion list, the
// programs that paste with Shift+Insert).
namespace vantrell {

// The names of a list text split at ",", ";", "，" and "；", empty names
// dropped, the others kept as they stand (not trimmed) and in order.
std::vector<std::string> parse_name_list(std::string_view text);

// Whether copies made in the program `name` are excluded by the list text:
// the name's `process_name_key` equals that of one listed name, ASCII letters
// compared without regard to case. An empty name or a blank list excludes
// nothing.
bool is_process_excluded(std::string_view name, std::string_view list);

}  // namespace vantrell
