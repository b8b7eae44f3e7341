#pragma once

#include <cstdint>
#include <span>

#include "core/base/error.h"
#include "core/image/rgba_image.h"

namespace vantrell::image {

// Decodes an encoded picture to 8-bit RGBA, the format recognised from its
// signature. Unknown bytes fail with "unsupported image format"; every other
// failure carries the format's name and the reason ("png: ..."). Corrupt or
// truncated input is refused, never half-decoded. Animated formats give their
// first frame on the full canvas.
Result<RgbaImage> decode_image(std::span<const std::uint8_t> bytes, const DecodeLimits& limits = {});

// One decoder per format, for callers that already know the format and must
// not guess it again. Conversions to RGBA common to all of them: grey becomes
// equal red, green and blue; palettes are expanded; transparency becomes
// alpha; pictures without alpha get 255; samples above 8 bits are scaled to 8
// bits with rounding. Colour profiles and gamma are not applied.
Result<RgbaImage> decode_png(std::span<const std::uint8_t> bytes, const DecodeLimits& limits = {});
Result<RgbaImage> decode_jpeg(std::span<const std::uint8_t> bytes, const DecodeLimits& limits = {});
// GIF: the first frame drawn on the logical screen; pixels outside the frame
// and transparent pixels are (0, 0, 0, 0).
Result<RgbaImage> decode_gif(std::span<const std::uint8_t> bytes, const DecodeLimits& limits = {});
// WebP: still pictures, or the first frame of an animation on its canvas.
Result<RgbaImage> decode_webp(std::span<const std::uint8_t> bytes, const DecodeLimits& limits = {});
// TIFF: the first directory (page).
Result<RgbaImage> decode_tiff(std::span<const std::uint8_t> bytes, const DecodeLimits& limits = {});
// BMP file: core (12-byte), info (40), v2/v3 (52/56), v4 (108) and v5 (124)
// headers; 1, 4, 8, 16, 24 and 32 bits per pixel; bottom-up and top-down;
// uncompressed or bit-field pixels. Run-length and embedded JPEG/PNG pixels
// are refused. Uncompressed 32-bit pixels are opaque; bit fields use the
// alpha mask when the header has one.
Result<RgbaImage> decode_bmp(std::span<const std::uint8_t> bytes, const DecodeLimits& limits = {});

}  // namespace vantrell::image
