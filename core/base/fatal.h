#pragma once

#include <source_location>
#include <string_view>

namespace vantrell {

// Ends the process on a fault the program cannot go on from (not an error
// value): the message goes to standard error, the log and the process's
// failure hook, then abort().
[[noreturn]] void fatal_error(std::string_view message,
                              std::source_location location = std::source_location::current());

}  // namespace vantrell
