#pragma once

#include <cstdint>
#include <span>

#include "core/base/error.h"

namespace vantrell {

// Fills `out` from the operating system's cryptographic random source. The
// error carries the system's error text.
Status fill_random_bytes(std::span<std::uint8_t> out);

}  // namespace vantrell
