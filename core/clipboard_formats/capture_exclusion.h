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

}  // namespace vantrell
