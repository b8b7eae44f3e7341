#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Device-independent bitmap blocks as the clipboard synthesises them from one
// another and from bitmaps. Pixels are 4 bytes each (blue, green, red, fourth
// byte), top row first.
namespace vantrell::platform::sim {

struct Pixels {
  std::int32_t width = 0;
  std::int32_t height = 0;  // rows, positive
  std::vector<std::uint8_t> bgra;
};

// The 124-byte-header block made from a 32-bit bitmap: bit fields with the
// red, green and blue masks in the header and again in the 12 bytes after
// it, no alpha mask, the sRGB colour space, rows bottom-up.
std::vector<std::byte> dibv5_from_pixels(const Pixels& pixels);
// A 40-byte-header block, 32 bits, no compression, rows bottom-up.
std::vector<std::byte> dib_from_pixels(const Pixels& pixels);
// Header conversions between the two block forms; none for blocks they
// cannot read.
std::optional<std::vector<std::byte>> dibv5_from_dib(std::span<const std::byte> dib);
std::optional<std::vector<std::byte>> dib_from_dibv5(std::span<const std::byte> dibv5);
// The pixels of a 24- or 32-bit block of either form; none otherwise.
std::optional<Pixels> pixels_from_dib(std::span<const std::byte> block);

}  // namespace vantrell::platform::sim
