// The image decoders (the first byte picks one, or the sniffing entry): a
// decoded picture has exactly four bytes per pixel and stays within the
// limits; a refusal is an error, never a crash.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/image/image_decode.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  using namespace vantrell::image;
  if (size == 0) return 0;
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  // Small limits keep each run fast; they are checked before allocating.
  DecodeLimits limits;
  limits.max_pixels = 1u << 20;
  limits.max_bytes = 64u << 20;
  vantrell::Result<RgbaImage> image = [&] {
    switch (data[0] % 7) {
      case 0: return decode_png(bytes, limits);
      case 1: return decode_jpeg(bytes, limits);
      case 2: return decode_gif(bytes, limits);
      case 3: return decode_webp(bytes, limits);
      case 4: return decode_tiff(bytes, limits);
      case 5: return decode_bmp(bytes, limits);
      default: return decode_image(bytes, limits);
    }
  }();
  if (!image) return 0;
  FUZZ_CHECK(image->pixels.size() == static_cast<std::size_t>(image->width) * image->height * 4);
  FUZZ_CHECK(static_cast<std::uint64_t>(image->width) * image->height <= limits.max_pixels);
  return 0;
}
