#include "ui/content/image_probe.h"

#include <cstring>

#include "core/image/image_format.h"

namespace vantrell::ui {
namespace {

using Bytes = std::span<const std::uint8_t>;

std::uint32_t be16(Bytes b, std::size_t at) { return (b[at] << 8) | b[at + 1]; }
std::uint32_t be32(Bytes b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}
std::uint32_t le16(Bytes b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
std::uint32_t le24(Bytes b, std::size_t at) { return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16); }
std::uint32_t le32(Bytes b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}

std::optional<PixelSize> jpeg_size(Bytes b) {
  std::size_t at = 2;
  while (at + 4 <= b.size()) {
    if (b[at] != 0xFF) return std::nullopt;
    std::uint8_t marker = b[at + 1];
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    std::uint32_t length = be16(b, at + 2);
    if (length < 2) return std::nullopt;
    bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (sof) {
      if (at + 9 > b.size()) return std::nullopt;
      return PixelSize{be16(b, at + 7), be16(b, at + 5)};
    }
    at += 2 + length;
  }
  return std::nullopt;
}

std::optional<PixelSize> webp_size(Bytes b) {
  if (b.size() < 30) return std::nullopt;
  if (std::memcmp(b.data() + 12, "VP8 ", 4) == 0) {
    return PixelSize{le16(b, 26) & 0x3FFF, le16(b, 28) & 0x3FFF};
  }
  if (std::memcmp(b.data() + 12, "VP8L", 4) == 0) {
    std::uint32_t bits = le32(b, 21);
    return PixelSize{(bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1};
  }
  if (std::memcmp(b.data() + 12, "VP8X", 4) == 0) return PixelSize{le24(b, 24) + 1, le24(b, 27) + 1};
  return std::nullopt;
}

std::optional<PixelSize> tiff_size(Bytes b) {
  if (b.size() < 8) return std::nullopt;
  bool little = b[0] == 'I';
  auto u16 = [&](std::size_t at) { return little ? le16(b, at) : be16(b, at); };
  auto u32 = [&](std::size_t at) { return little ? le32(b, at) : be32(b, at); };
  std::uint64_t ifd = u32(4);
  if (ifd + 2 > b.size()) return std::nullopt;
  std::uint32_t count = u16(ifd);
  std::uint32_t width = 0, height = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint64_t entry = ifd + 2 + 12ull * i;
    if (entry + 12 > b.size()) return std::nullopt;
    std::uint32_t tag = u16(entry);
    std::uint32_t type = u16(entry + 2);
    std::uint32_t value = type == 3 ? u16(entry + 8) : u32(entry + 8);
    if (tag == 256) width = value;
    if (tag == 257) height = value;
  }
  if (width == 0 || height == 0) return std::nullopt;
  return PixelSize{width, height};
}

std::optional<PixelSize> bmp_size(Bytes b) {
  if (b.size() < 26) return std::nullopt;
  std::uint32_t header = le32(b, 14);
  if (header == 12) return PixelSize{le16(b, 18), le16(b, 20)};
  auto w = static_cast<std::int32_t>(le32(b, 18));
  auto h = static_cast<std::int32_t>(le32(b, 22));
  if (w <= 0 || h == 0 || h == INT32_MIN) return std::nullopt;
  return PixelSize{static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h < 0 ? -h : h)};
}

}  // namespace

std::optional<PixelSize> png_header_size(Bytes b) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (b.size() < 24 || std::memcmp(b.data(), kSignature, 8) != 0) return std::nullopt;
  if (be32(b, 8) != 13 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return std::nullopt;
  return PixelSize{be32(b, 16), be32(b, 20)};
}

std::optional<PixelSize> probe_pixel_size(Bytes bytes) {
  auto format = image::sniff_image_format(bytes);
  if (!format) return std::nullopt;
  std::optional<PixelSize> size;
  switch (*format) {
    case image::ImageFormat::Png:
      size = png_header_size(bytes);
      break;
    case image::ImageFormat::Jpeg:
      size = jpeg_size(bytes);
      break;
    case image::ImageFormat::Gif:
      if (bytes.size() >= 10) size = PixelSize{le16(bytes, 6), le16(bytes, 8)};
      break;
    case image::ImageFormat::WebP:
      size = webp_size(bytes);
      break;
    case image::ImageFormat::Tiff:
      size = tiff_size(bytes);
      break;
    case image::ImageFormat::Bmp:
      size = bmp_size(bytes);
      break;
  }
  if (size && (size->width == 0 || size->height == 0)) return std::nullopt;
  return size;
}

}  // namespace vantrell::ui
