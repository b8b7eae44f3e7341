#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vantrell {

// Lower-case hexadecimal digits, two per byte.
std::string to_hex(std::span<const std::uint8_t> bytes);
std::string to_hex(std::string_view bytes);

}  // namespace vantrell
