#pragma once

// Builds encoded test pictures in code, so that tests need no binary files.
// Failures abort the test program: these are for tests only.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/image/rgba_image.h"

namespace vantrell::image::testing {

using Bytes = std::vector<std::uint8_t>;

// A picture whose every pixel is given by `colour(x, y)` as RGBA.
RgbaImage make_image(std::uint32_t width, std::uint32_t height,
                     const std::function<std::array<std::uint8_t, 4>(std::uint32_t, std::uint32_t)>& colour);
RgbaImage solid_image(std::uint32_t width, std::uint32_t height, std::array<std::uint8_t, 4> rgba);
// Opaque, with every channel varying over the picture.
RgbaImage pattern_image(std::uint32_t width, std::uint32_t height);

// BMP with a 40-byte header: 24 bits uncompressed, or 32 bits with bit-field
// masks (and an alpha mask, written as the v5 header) when `with_alpha`.
struct BmpOptions {
  bool with_alpha = false;
  bool top_down = false;
};
Bytes encode_bmp(const RgbaImage& image, BmpOptions options = {});

// A PNG in any layout libpng writes: `rows` hold the packed samples of each
// row as the PNG format lays them out (16-bit samples big-endian).
struct PngLayout {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bit_depth = 8;
  int colour_type = 6;  // 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
  bool interlace = false;
  std::vector<std::vector<std::uint8_t>> rows{};
  std::vector<std::array<std::uint8_t, 3>> palette{};
  std::vector<std::uint8_t> transparency{};  // tRNS data as stored
  double gamma = 0;                         // a gAMA chunk when not 0
};
Bytes encode_png_layout(const PngLayout& layout);

enum class JpegColour { Rgb, Grey, Cmyk };
struct JpegOptions {
  int quality = 90;
  JpegColour colour = JpegColour::Rgb;
  bool progressive = false;
};
Bytes encode_jpeg(const RgbaImage& image, JpegOptions options = {});

// One GIF frame: palette indices, row by row.
struct GifFrame {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> indices{};
  bool interlace = false;
  int transparent_index = -1;
};
Bytes encode_gif(int screen_width, int screen_height, const std::vector<std::array<std::uint8_t, 3>>& palette,
                 const std::vector<GifFrame>& frames);

Bytes encode_webp_lossless(const RgbaImage& image);
Bytes encode_webp_lossy(const RgbaImage& image, float quality = 90);
// Every frame covers the whole canvas; frames are 100 ms apart.
Bytes encode_webp_animation(const std::vector<RgbaImage>& frames);

struct TiffOptions {
  bool with_alpha = false;  // a fourth, unassociated alpha sample
  bool compressed = false;  // LZW
};
Bytes encode_tiff(const RgbaImage& image, TiffOptions options = {});
// A TIFF of two pages; the decoder reads the first.
Bytes encode_tiff_pages(const RgbaImage& first, const RgbaImage& second);

}  // namespace vantrell::image::testing
