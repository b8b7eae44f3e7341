#include "core/image/image_decode.h"

#include "core/image/image_format.h"

namespace vantrell::image {

Result<RgbaImage> decode_image(std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
  const auto format = sniff_image_format(bytes);
  if (!format) return fail(Error::other("unsupported image format"));
  switch (*format) {
    case ImageFormat::Png: return decode_png(bytes, limits);
    case ImageFormat::Jpeg: return decode_jpeg(bytes, limits);
    case ImageFormat::Gif: return decode_gif(bytes, limits);
    case ImageFormat::WebP: return decode_webp(bytes, limits);
    case ImageFormat::Tiff: return decode_tiff(bytes, limits);
    case ImageFormat::Bmp: return decode_bmp(bytes, limits);
  }
  return fail(Error::other("unsupported image format"));
}

}  // namespace vantrell::image
