#pragma once

#include <cstdint>
#include <vector>

#include "core/base/error.h"
#include "core/image/rgba_image.h"

namespace vantrell::image {

// Encodes an RGBA picture as an 8-bit RGBA PNG (no interlacing, no ancillary
// chunks). An empty picture or a pixel buffer of the wrong size is refused.
Result<std::vector<std::uint8_t>> encode_png(const RgbaImage& image);

}  // namespace vantrell::image
