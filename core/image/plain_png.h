#pragma once

#include <cstdint>
#include <span>

// Whether a PNG is plain enough for its pixels to be its identity: 8-bit
// samples of colour type 0, 2, 3, 4 or 6, and only chunks that cannot change
// how the pixels look (a colour description, if any, equal to sRGB). CRCs are
// not verified. Touches nothing but the bytes.
namespace vantrell {

bool is_plain_png(std::span<const std::uint8_t> bytes);

}  // namespace vantrell
