#include "core/clipboard_formats/clipboard_bitmap.h"

#include <cmath>

#include "core/image/png_encode.h"
#include "core/image/rgba_image.h"
#include "platform/gdi.h"

namespace vantrell {

namespace {

constexpr std::uint32_t kRedMask = 0x00FF0000;
constexpr std::uint32_t kGreenMask = 0x0000FF00;
constexpr std::uint32_t kBlueMask = 0x000000FF;
constexpr std::uint32_t kAlphaMask = 0xFF000000;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kColorSpaceSrgb = 0x73524742;      // "sRGB"
constexpr std::uint32_t kColorSpaceEmbedded = 0x4D424544;  // "MBED"
constexpr std::uint32_t kColorSpaceLinked = 0x4C494E4B;    // "LINK"
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kV5HeaderSize = 124;

std::uint32_t u32_at(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::int32_t i32_at(std::span<const std::uint8_t> b, std::size_t at) { return static_cast<std::int32_t>(u32_at(b, at)); }
std::uint16_t u16_at(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// Header fields shared by both block forms.
struct DibHeader {
  std::uint32_t size;
  std::int32_t width;
  std::int32_t height;
  std::uint16_t planes;
  std::uint16_t bits;
  std::uint32_t compression;
  std::uint32_t size_image;
  std::uint32_t colors_used;
};

DibHeader read_header(std::span<const std::uint8_t> b) {
  return DibHeader{u32_at(b, 0),  i32_at(b, 4),  i32_at(b, 8),  u16_at(b, 12),
                   u16_at(b, 14), u32_at(b, 16), u32_at(b, 20), u32_at(b, 32)};
}

// |height| in 64 bits, so that the most negative height is never negated in
// 32 bits.
std::int64_t abs_height(std::int32_t height) { return std::abs(static_cast<std::int64_t>(height)); }

bool sides_in_range(std::int64_t width, std::int64_t height) {
  const std::int64_t h = std::abs(height);
  return width >= 1 && width <= kMaxBitmapSide && h >= 1 && h <= kMaxBitmapSide;
}

bool standard_masks(std::span<const std::uint8_t> b, std::size_t at) {
  return u32_at(b, at) == kRedMask && u32_at(b, at + 4) == kGreenMask && u32_at(b, at + 8) == kBlueMask;
}

std::optional<PngBytes> encode(image::RgbaImage rgba) {
  auto png = image::encode_png(rgba);
  if (!png) return std::nullopt;
  return std::move(*png);
}

std::uint8_t expand5(std::uint32_t v) {
  return static_cast<std::uint8_t>(std::lround(static_cast<double>(v) * 255.0 / 31.0));
}

}  // namespace

std::optional<PngBytes> dib_pixels_to_png(std::int32_t width, std::int32_t height, std::uint16_t bits, bool alpha,
                                          std::span<const std::uint8_t> pixels) {
  if (!sides_in_range(width, height)) return std::nullopt;
  if (bits != 16 && bits != 24 && bits != 32) return std::nullopt;
  const std::uint64_t w = static_cast<std::uint64_t>(width);
  const std::uint64_t h = static_cast<std::uint64_t>(abs_height(height));
  const std::uint64_t row = ((w * bits + 7) / 8 + 3) / 4 * 4;
  if (row * h > pixels.size()) return std::nullopt;
  image::RgbaImage out;
  out.width = static_cast<std::uint32_t>(w);
  out.height = static_cast<std::uint32_t>(h);
  out.pixels.resize(w * h * 4);
  for (std::uint64_t r = 0; r < h; ++r) {
    const std::uint64_t stored = height > 0 ? h - 1 - r : r;
    const std::uint8_t* src = pixels.data() + stored * row;
    std::uint8_t* dst = out.pixels.data() + r * w * 4;
    for (std::uint64_t x = 0; x < w; ++x, dst += 4) {
      if (bits == 32) {
        const std::uint8_t* p = src + x * 4;
        dst[0] = p[2], dst[1] = p[1], dst[2] = p[0], dst[3] = alpha ? p[3] : 255;
      } else if (bits == 24) {
        const std::uint8_t* p = src + x * 3;
        dst[0] = p[2], dst[1] = p[1], dst[2] = p[0], dst[3] = 255;
      } else {
        const std::uint32_t word = src[x * 2] | (src[x * 2 + 1] << 8);
        dst[0] = expand5((word >> 10) & 0x1F), dst[1] = expand5((word >> 5) & 0x1F), dst[2] = expand5(word & 0x1F);
        dst[3] = 255;
      }
    }
  }
  return encode(std::move(out));
}

std::optional<PngBytes> dib_to_rgba(std::span<const std::uint8_t> block) {
  if (block.size() < kInfoHeaderSize) return std::nullopt;
  const DibHeader h = read_header(block);
  if (h.size != kInfoHeaderSize || h.planes != 1) return std::nullopt;
  std::uint64_t start = 0;
  bool alpha = false;
  if (h.compression == kBiBitfields) {
    if (block.size() < kInfoHeaderSize + 12 || h.bits != 32 || !standard_masks(block, kInfoHeaderSize)) {
      return std::nullopt;
    }
    start = kInfoHeaderSize + 12 + 4ull * h.colors_used;
    alpha = true;
  } else if (h.compression == kBiRgb) {
    if (h.bits != 16 && h.bits != 24 && h.bits != 32) return std::nullopt;
    start = kInfoHeaderSize + 4ull * h.colors_used;
  } else {
    return std::nullopt;
  }
  if (start > block.size()) return std::nullopt;
  return dib_pixels_to_png(h.width, h.height, h.bits, alpha, block.subspan(static_cast<std::size_t>(start)));
}

std::optional<PngBytes> dibv5_to_rgba(std::span<const std::uint8_t> block) {
  if (block.size() < kV5HeaderSize) return std::nullopt;
  const DibHeader h = read_header(block);
  if (h.size != kV5HeaderSize || h.planes != 1 || h.bits != 32 || h.compression != kBiBitfields) return std::nullopt;
  if (!standard_masks(block, 40)) return std::nullopt;
  const std::uint32_t alpha_mask = u32_at(block, 52);
  if (alpha_mask != 0 && alpha_mask != kAlphaMask) return std::nullopt;
  if (!sides_in_range(h.width, h.height)) return std::nullopt;
  const std::uint64_t pixel_bytes = static_cast<std::uint64_t>(h.width) * abs_height(h.height) * 4;
  if (h.size_image != 0 && h.size_image != pixel_bytes) return std::nullopt;
  const std::uint64_t start = kV5HeaderSize + 4ull * h.colors_used;
  const std::uint64_t end = start + pixel_bytes;
  if (end > block.size()) return std::nullopt;
  const std::uint32_t cs_type = u32_at(block, 56);
  const std::uint64_t profile_offset = u32_at(block, 112);
  const std::uint64_t profile_size = u32_at(block, 116);
  if (profile_offset != 0 || profile_size != 0) {
    // The profile offset counts from the start of the header.
    if (cs_type != kColorSpaceEmbedded && cs_type != kColorSpaceLinked) return std::nullopt;
    if (profile_size == 0 || profile_offset < end || profile_offset + profile_size > block.size()) return std::nullopt;
  }
  return dib_pixels_to_png(h.width, h.height, 32, alpha_mask == kAlphaMask,
                           block.subspan(static_cast<std::size_t>(start), static_cast<std::size_t>(pixel_bytes)));
}

bool is_synthesised_dibv5(std::span<const std::uint8_t> block) {
  if (block.size() < kV5HeaderSize) return false;
  const DibHeader h = read_header(block);
  if (h.size != kV5HeaderSize || h.planes != 1 || h.bits != 32 || h.compression != kBiBitfields ||
      h.colors_used != 0) {
    return false;
  }
  if (!standard_masks(block, 40) || u32_at(block, 52) != 0 || u32_at(block, 56) != kColorSpaceSrgb) return false;
  if (u32_at(block, 112) != 0 || u32_at(block, 116) != 0) return false;
  if (!sides_in_range(h.width, h.height)) return false;
  const std::uint64_t image = static_cast<std::uint64_t>(h.width) * abs_height(h.height) * 4;
  if (h.size_image != image || block.size() != image + 136) return false;
  return standard_masks(block, kV5HeaderSize);
}

std::optional<BitmapPixels> read_bitmap_pixels(platform::Gdi& gdi, std::uint64_t bitmap) {
  if (bitmap == 0 || bitmap == ~std::uint64_t{0}) return std::nullopt;
  const auto info = gdi.bitmap_info(bitmap);
  if (!info) return std::nullopt;
  if (info->width < 1 || info->width > kMaxBitmapSide || info->height == 0 || abs_height(info->height) > kMaxBitmapSide) {
    return std::nullopt;
  }
  const std::int32_t width = info->width;
  const auto height = static_cast<std::int32_t>(abs_height(info->height));
  const platform::GdiHandle screen = gdi.get_dc(0);
  const platform::GdiHandle dc = gdi.create_compatible_dc(screen);
  if (dc == 0) {
    gdi.release_dc(0, screen);
    return std::nullopt;
  }
  BitmapPixels out;
  out.width = width;
  out.height = height;
  out.bgrx.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  platform::BitmapInfoHeader header;
  header.width = width;
  header.height = -height;
  header.planes = 1;
  header.bit_count = 32;
  header.compression = platform::kBiRgb;
  const std::int32_t lines = gdi.get_dib_bits(dc, bitmap, 0, static_cast<std::uint32_t>(height), out.bgrx.data(),
                                              header, platform::kDibRgbColors);
  gdi.delete_dc(dc);
  gdi.release_dc(0, screen);
  if (lines != height) return std::nullopt;
  return out;
}

std::optional<PngBytes> bitmap_pixels_to_png(std::span<const std::uint8_t> bgrx, std::int32_t width,
                                             std::int32_t height) {
  if (width < 1 || height < 1) return std::nullopt;
  const std::uint64_t count = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  if (bgrx.size() / 4 < count) return std::nullopt;
  image::RgbaImage out;
  out.width = static_cast<std::uint32_t>(width);
  out.height = static_cast<std::uint32_t>(height);
  out.pixels.resize(count * 4);
  for (std::uint64_t i = 0; i < count; ++i) {
    out.pixels[i * 4] = bgrx[i * 4 + 2];
    out.pixels[i * 4 + 1] = bgrx[i * 4 + 1];
    out.pixels[i * 4 + 2] = bgrx[i * 4];
    out.pixels[i * 4 + 3] = 255;
  }
  return encode(std::move(out));
}

}  // namespace vantrell
