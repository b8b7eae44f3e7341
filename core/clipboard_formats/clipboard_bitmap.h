#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vantrell::platform {
class Gdi;
}

// Clipboard bitmaps to PNG: the 40-byte-header block, the 124-byte-header
// block and the bitmap handle, each turned into an 8-bit RGBA PNG with the top
// row first. Only a small set of layouts is accepted (16, 24 and 32 bits
// without a palette, the standard bit-field masks, at most 8192 pixels a
// side); everything else gives none, so the reader can try the next format.
// Sizes and offsets are computed in 64 bits and checked against the block
// before anything is allocated.
namespace vantrell {

using PngBytes = std::vector<std::uint8_t>;

inline constexpr std::int64_t kMaxBitmapSide = 8192;

std::optional<PngBytes> dib_to_rgba(std::span<const std::uint8_t> block);
std::optional<PngBytes> dibv5_to_rgba(std::span<const std::uint8_t> block);
// `height` positive: rows stored bottom-up; zero or negative: top-down.
std::optional<PngBytes> dib_pixels_to_png(std::int32_t width, std::int32_t height, std::uint16_t bits, bool alpha,
                                          std::span<const std::uint8_t> pixels);

struct BitmapPixels {
  std::int32_t width = 0;
  std::int32_t height = 0;  // rows, positive
  std::vector<std::uint8_t> bgrx;  // 4 bytes a pixel, top row first
};

// The pixels of a bitmap handle taken from the open clipboard.
std::optional<BitmapPixels> read_bitmap_pixels(platform::Gdi& gdi, std::uint64_t bitmap);
std::optional<PngBytes> bitmap_pixels_to_png(std::span<const std::uint8_t> bgrx, std::int32_t width,
                                             std::int32_t height);

// Whether a 124-byte-header block is the one the system synthesises from a
// 32-bit bitmap (its pixels are then better read from the bitmap itself).
bool is_synthesised_dibv5(std::span<const std::uint8_t> block);

}  // namespace vantrell
