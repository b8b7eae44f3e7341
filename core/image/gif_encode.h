#pragma once

#include <cstdint>
#include <vector>

#include "core/base/error.h"
#include "core/image/rgba_image.h"

namespace vantrell::image {

// Encodes an RGBA picture as a single-frame GIF: the colours reduced to an
// adaptive palette of at most 255 entries, and pixels under half opacity
// written as the transparent entry. An empty picture or a pixel buffer of
// the wrong size is refused.
Result<std::vector<std::uint8_t>> encode_gif(const RgbaImage& image);

}  // namespace vantrell::image
