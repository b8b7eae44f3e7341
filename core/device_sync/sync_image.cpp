#include "core/device_sync/sync_image.h"

#include <optional>

#include "core/image/image_decode.h"
#include "core/image/image_format.h"

namespace vantrell {

namespace {

struct PictureSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

std::uint32_t big_endian_32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) | (std::uint32_t{bytes[at + 2]} << 8) |
         std::uint32_t{bytes[at + 3]};
}

std::uint16_t big_endian_16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

// The chunk walk: every chunk must end inside the payload, and none may make
// the picture animated.
std::optional<std::string> check_png_chunks(std::span<const std::uint8_t> bytes) {
  std::size_t offset = 8;
  while (bytes.size() - offset >= 12) {
    const std::uint64_t next = offset + std::uint64_t{big_endian_32(bytes, offset)} + 12;
    if (next > bytes.size()) return "Truncated PNG payload.";
    if (bytes[offset + 4] == 'a' && bytes[offset + 5] == 'c' && bytes[offset + 6] == 'T' && bytes[offset + 7] == 'L') {
      return "Animated images are not supported.";
    }
    offset = static_cast<std::size_t>(next);
  }
  return std::nullopt;
}

// The size a PNG's leading IHDR chunk declares.
std::optional<PictureSize> png_header_size(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 24 || bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' || bytes[15] != 'R') {
    return std::nullopt;
  }
  return PictureSize{big_endian_32(bytes, 16), big_endian_32(bytes, 20)};
}

// The size of a JPEG's first frame header (SOF0 to SOF15 but DHT, JPG and
// DAC), found by walking the marker segments before the first scan.
std::optional<PictureSize> jpeg_header_size(std::span<const std::uint8_t> bytes) {
  std::size_t at = 2;
  while (at + 4 <= bytes.size()) {
    if (bytes[at] != 0xFF) return std::nullopt;
    const std::uint8_t marker = bytes[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no segment body
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;
    const std::size_t length = big_endian_16(bytes, at + 2);
    if (length < 2) return std::nullopt;
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (at + 9 > bytes.size() || length < 7) return std::nullopt;
      return PictureSize{big_endian_16(bytes, at + 7), big_endian_16(bytes, at + 5)};
    }
    at += 2 + length;
  }
  return std::nullopt;
}

Result<image::RgbaImage> decode_as(image::ImageFormat format, std::span<const std::uint8_t> bytes,
                                   const image::DecodeLimits& limits) {
  return format == image::ImageFormat::Png ? image::decode_png(bytes, limits) : image::decode_jpeg(bytes, limits);
}

}  // namespace

Result<SyncImage> inspect_sync_image(std::span<const std::uint8_t> bytes) {
  if (bytes.empty() || bytes.size() > kSyncImageMaxBytes) return fail(Error::other("Image exceeds sync size limit."));

  const std::optional<image::ImageFormat> format = image::sniff_image_format(bytes);
  if (!format) {
    auto decoded = image::decode_image(bytes);
    return fail(decoded ? Error::other("Only static PNG and JPEG images are supported.") : decoded.error());
  }
  if (*format != image::ImageFormat::Png && *format != image::ImageFormat::Jpeg) {
    return fail(Error::other("Only static PNG and JPEG images are supported."));
  }
  if (*format == image::ImageFormat::Png) {
    if (auto refused = check_png_chunks(bytes)) return fail(Error::other(std::move(*refused)));
  }

  // The size from the header, within the decoders' standard limits; a header
  // that cannot be read, or a size beyond those limits, gets the decoder's
  // own answer.
  std::optional<PictureSize> size =
      *format == image::ImageFormat::Png ? png_header_size(bytes) : jpeg_header_size(bytes);
  const image::DecodeLimits standard;
  const bool within_standard = size && std::uint64_t{size->width} * size->height <= standard.max_pixels &&
                               std::uint64_t{size->width} * size->height * 4 <= standard.max_bytes;
  if (!within_standard) {
    VANTRELL_ASSIGN_OR_RETURN(auto decoded, decode_as(*format, bytes, standard));
    size = PictureSize{decoded.width, decoded.height};
  }

  if (size->width == 0 || size->height == 0 || std::uint64_t{size->width} * size->height > kSyncImageMaxPixels) {
    return fail(Error::other("Image exceeds sync pixel limit."));
  }
  auto decoded = decode_as(*format, bytes, {.max_pixels = UINT64_MAX, .max_bytes = kSyncImageDecodeBytes});
  if (!decoded) return fail(Error::other("Invalid image payload: " + decoded.error().message));

  SyncImage inspected;
  inspected.mime_type = *format == image::ImageFormat::Png ? "image/png" : "image/jpeg";
  inspected.size_bytes = bytes.size();
  inspected.width = size->width;
  inspected.height = size->height;
  return inspected;
}

}  // namespace vantrell
