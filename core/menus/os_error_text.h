#pragma once

#include <cstdint>
#include <string>

// A failed system call as the folder browser shows it: the system's message
// for the code followed by " (os error <code>)".
namespace vantrell {

std::string os_error_text(std::uint32_t code);

}  // namespace vantrell
