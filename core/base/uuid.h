#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "core/base/error.h"

namespace vantrell {

using RandomSource = std::function<Status(std::span<std::uint8_t>)>;

// A random UUID (version 4, variant 10) as 32 lower-case hexadecimal digits
// without hyphens. The random bytes come from the operating system; a failure
// of that source is fatal.
std::string new_uuid_v4_hex();
std::string new_uuid_v4_hex(const RandomSource& random);
// The same in its hyphenated form (8-4-4-4-12 lower-case digits).
std::string new_uuid_v4_hyphenated();

}  // namespace vantrell
