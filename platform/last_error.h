#pragma once

#include <cstdint>

// The calling thread's last system error code, as the window, clipboard and
// input services leave it after a failed call. Callers that need the code of
// a failure read it right after the call, on the same thread.
namespace vantrell::platform {

std::uint32_t last_error();
void set_last_error(std::uint32_t code);

}  // namespace vantrell::platform
