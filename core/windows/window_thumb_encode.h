#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/gdi.h"

// Turning captured window pixels into a thumbnail: reading a bitmap's
// pixels, refusing pictures that are almost entirely black, shrinking to
// at most 420 pixels wide with a triangle filter, and JPEG encoding.
// Captured pixels are 4 bytes each (blue, green, red, ignored), rows from the
// top.
namespace vantrell {

inline constexpr std::uint32_t kThumbnailWidth = 420;
inline constexpr int kThumbnailQuality = 70;

// 8-bit RGB pixels, rows from the top.
struct RgbPixels {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgb;
};

// The bitmap's rows as 32-bit top-down pixels; none when the number of rows
// copied differs from `height`.
std::optional<std::vector<std::uint8_t>> read_bitmap_bits(platform::Gdi& gdi, platform::GdiHandle dc,
                                                          platform::GdiHandle bitmap, std::int32_t width,
                                                          std::int32_t height);
// At least 90 % of a sparse grid of samples have blue, green and red at 17
// or below.
bool is_mostly_black(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height);
// Resizes with a triangle filter: a vertical pass, then a horizontal pass,
// in 32-bit floats, each output pixel a normalised weighting of the input
// pixels within the filter's support.
RgbPixels resize_triangle(const RgbPixels& source, std::uint32_t width, std::uint32_t height);
// The thumbnail size of a capture: unchanged up to 420 wide, else 420 wide
// and the height scaled to match (at least 1).
std::pair<std::uint32_t, std::uint32_t> thumbnail_size(std::uint32_t width, std::uint32_t height);
// Drops the fourth byte, shrinks to the thumbnail size and encodes a
// baseline JPEG at quality 70; none when the buffer is too short or the
// encoder fails.
std::optional<std::vector<std::uint8_t>> encode_thumbnail_jpeg(std::span<const std::uint8_t> pixels,
                                                               std::uint32_t width, std::uint32_t height);

}  // namespace vantrell
