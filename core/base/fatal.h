#pragma once

#include <string_view>

namespace vantrell {

// Ends the process on a fault the program cannot go on from (not an error
// value): the message goes to the log and to standard error, then abort().
[[noreturn]] void fatal_error(std::string_view message);

}  // namespace vantrell
