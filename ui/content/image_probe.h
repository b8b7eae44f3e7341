#pragma once

#include <cstdint>
#include <optional>
#include <span>

// The pixel size of a picture read from its first bytes only (PNG, JPEG,
// GIF, WebP, TIFF, BMP). Nothing when the bytes are not enough or not a
// picture of those formats; the caller may try again with more bytes.
namespace vantrell::ui {

struct PixelSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

std::optional<PixelSize> probe_pixel_size(std::span<const std::uint8_t> bytes);

// The IHDR size of a PNG, which must start with the signature and the IHDR
// chunk.
std::optional<PixelSize> png_header_size(std::span<const std::uint8_t> bytes);

}  // namespace vantrell::ui
