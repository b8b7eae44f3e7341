#pragma once

#include <cstdint>
#include <vector>

namespace vantrell::image {

// A decoded picture as 8-bit RGBA: four bytes per pixel (red, green, blue,
// alpha), rows from the top, pixels from the left, no row padding. A width or
// height of 0 is a valid, empty picture; callers that need pixels check it.
struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;

  bool empty() const { return width == 0 || height == 0; }
  std::uint8_t* pixel(std::uint32_t x, std::uint32_t y) {
    return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
  }
  const std::uint8_t* pixel(std::uint32_t x, std::uint32_t y) const {
    return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
  }
};

enum class ImageFormat { Png, Jpeg, Gif, WebP, Tiff, Bmp };

// Bounds on what one decode may cost. Every decoder checks the picture's
// dimensions against them before it allocates the pixels, so a hostile header
// cannot make it reserve more.
struct DecodeLimits {
  // Default pixel cap: 100 megapixels (400 MB of RGBA), far above any
  // screenshot or photo the history keeps.
  static constexpr std::uint64_t kDefaultMaxPixels = 100'000'000;
  // Default memory cap: 512 MiB for the RGBA result plus any whole-picture
  // working buffer the format's library needs.
  static constexpr std::uint64_t kDefaultMaxBytes = 512ull * 1024 * 1024;

  std::uint64_t max_pixels = kDefaultMaxPixels;
  std::uint64_t max_bytes = kDefaultMaxBytes;
};

}  // namespace vantrell::image
