#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/base/error.h"

namespace vantrell::image {

// Encodes 24-bit pixels (red, green, blue; rows from the top, no padding) as
// a baseline JPEG: the quantisation tables of the standard's annex scaled to
// `quality` (1 to 100), the standard Huffman tables, and three components
// Y, Cb and Cr each sampled 1x1 (no chroma subsampling). An empty picture, a
// buffer shorter than width x height x 3 or an encoder error is refused.
Result<std::vector<std::uint8_t>> encode_jpeg_rgb(std::span<const std::uint8_t> rgb, std::uint32_t width,
                                                  std::uint32_t height, int quality);

}  // namespace vantrell::image
