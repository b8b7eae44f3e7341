#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/base/error.h"

namespace vantrell {

inline constexpr std::string_view kPixelIdentityPrefix = "image-pixels-v1:";
inline constexpr std::string_view kByteIdentityPrefix = "image-bytes-v1:";

// "image-pixels-v1:" and the SHA-256 of width and height (32-bit little
// endian) and the RGBA pixels of a plain PNG; "image-bytes-v1:" and the
// SHA-256 of the bytes of any other accepted picture; or the refusal of the
// sync image check or the decoder's error. Touches neither store nor files.
Result<std::string> image_identity_key(std::span<const std::uint8_t> bytes);

}  // namespace vantrell
