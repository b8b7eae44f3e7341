#include "core/image/decode_support.h"

#include <fmt/format.h>

#include <limits>
#include <new>

#include "core/image/image_format.h"

namespace vantrell::image {

Error decode_error(ImageFormat format, std::string_view detail) {
  return Error::other(fmt::format("{}: {}", image_format_name(format), detail));
}

Status check_decode_size(ImageFormat format, std::uint64_t width, std::uint64_t height,
                         const DecodeLimits& limits, std::uint64_t working_bytes) {
  constexpr std::uint64_t kMaxSide = std::numeric_limits<std::uint32_t>::max();
  if (width > kMaxSide || height > kMaxSide) {
    return fail(decode_error(format, fmt::format("image of {} x {} pixels is too large", width, height)));
  }
  // Both sides fit in 32 bits, so neither product below overflows 64 bits
  // except the byte count, which is checked against the pixel count first.
  const std::uint64_t pixels = width * height;
  if (pixels > limits.max_pixels) {
    return fail(decode_error(format, fmt::format("image of {} x {} pixels exceeds the limit of {} pixels",
                                                 width, height, limits.max_pixels)));
  }
  const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  const std::uint64_t rgba_bytes = pixels > max / 4 ? max : pixels * 4;
  const std::uint64_t total = working_bytes > max - rgba_bytes ? max : rgba_bytes + working_bytes;
  if (total > limits.max_bytes || rgba_bytes > std::numeric_limits<std::size_t>::max()) {
    return fail(decode_error(format, fmt::format("decoding {} x {} pixels would need more than {} bytes",
                                                 width, height, limits.max_bytes)));
  }
  return {};
}

Result<RgbaImage> allocate_rgba(ImageFormat format, std::uint32_t width, std::uint32_t height) {
  RgbaImage image;
  image.width = width;
  image.height = height;
  try {
    image.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
  } catch (const std::bad_alloc&) {
    return fail(decode_error(format, "out of memory"));
  }
  return image;
}

}  // namespace vantrell::image
