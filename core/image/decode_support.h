#pragma once

// Helpers shared by the format decoders; not for callers outside this folder.

#include <cstdint>
#include <string_view>

#include "core/base/error.h"
#include "core/image/rgba_image.h"

namespace vantrell::image {

// "png: " + detail.
Error decode_error(ImageFormat format, std::string_view detail);

// Checks a picture's dimensions against the limits before anything is
// allocated. `working_bytes` is what the format's library needs besides the
// RGBA result (a whole-picture buffer of its own, for instance).
Status check_decode_size(ImageFormat format, std::uint64_t width, std::uint64_t height,
                         const DecodeLimits& limits, std::uint64_t working_bytes = 0);

// A zeroed picture of the given size; the size must have passed
// check_decode_size. Allocation failure becomes an error, not an exception.
Result<RgbaImage> allocate_rgba(ImageFormat format, std::uint32_t width, std::uint32_t height);

}  // namespace vantrell::image
