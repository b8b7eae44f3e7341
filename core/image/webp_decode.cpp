#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>
#include <new>

#include "core/image/decode_support.h"
#include "core/image/image_decode.h"

namespace vantrell::image {
namespace {

const char* status_text(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OK: return "ok";
    case VP8_STATUS_OUT_OF_MEMORY: return "out of memory";
    case VP8_STATUS_INVALID_PARAM: return "invalid parameter";
    case VP8_STATUS_BITSTREAM_ERROR: return "corrupt bitstream";
    case VP8_STATUS_UNSUPPORTED_FEATURE: return "unsupported feature";
    case VP8_STATUS_SUSPENDED: return "decoding suspended";
    case VP8_STATUS_USER_ABORT: return "decoding aborted";
    case VP8_STATUS_NOT_ENOUGH_DATA: return "unexpected end of data";
  }
  return "decoding failed";
}

struct AnimDecoderCloser {
  WebPAnimDecoder* decoder = nullptr;
  ~AnimDecoderCloser() {
    if (decoder != nullptr) WebPAnimDecoderDelete(decoder);
  }
};

// The first frame of an animation, composited on the canvas by the demuxing
// decoder (which keeps two canvases of its own while it works).
Result<RgbaImage> decode_first_frame(std::span<const std::uint8_t> bytes, const WebPBitstreamFeatures& features,
                                     const DecodeLimits& limits) {
  const std::uint64_t width = static_cast<std::uint64_t>(features.width);
  const std::uint64_t height = static_cast<std::uint64_t>(features.height);
  VANTRELL_TRY(check_decode_size(ImageFormat::WebP, width, height, limits, width * height * 8));
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return fail(decode_error(ImageFormat::WebP, "library version mismatch"));
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  const WebPData data{bytes.data(), bytes.size()};
  AnimDecoderCloser closer{WebPAnimDecoderNew(&data, &options)};
  if (closer.decoder == nullptr) return fail(decode_error(ImageFormat::WebP, "corrupt animation"));
  WebPAnimInfo info{};
  if (!WebPAnimDecoderGetInfo(closer.decoder, &info) || info.canvas_width != width || info.canvas_height != height) {
    return fail(decode_error(ImageFormat::WebP, "corrupt animation"));
  }
  std::uint8_t* frame = nullptr;
  int timestamp = 0;
  if (!WebPAnimDecoderGetNext(closer.decoder, &frame, &timestamp) || frame == nullptr) {
    return fail(decode_error(ImageFormat::WebP, "corrupt first frame"));
  }
  auto image = allocate_rgba(ImageFormat::WebP, info.canvas_width, info.canvas_height);
  if (!image) return image;
  std::memcpy(image->pixels.data(), frame, image->pixels.size());
  return image;
}

}  // namespace

Result<RgbaImage> decode_webp(std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
  try {
    WebPBitstreamFeatures features{};
    const VP8StatusCode status = WebPGetFeatures(bytes.data(), bytes.size(), &features);
    if (status != VP8_STATUS_OK) return fail(decode_error(ImageFormat::WebP, status_text(status)));
    if (features.width <= 0 || features.height <= 0) return fail(decode_error(ImageFormat::WebP, "invalid dimensions"));
    if (features.has_animation) return decode_first_frame(bytes, features, limits);

    const std::uint64_t width = static_cast<std::uint64_t>(features.width);
    const std::uint64_t height = static_cast<std::uint64_t>(features.height);
    // The library keeps at most a plane of alpha or a few rows besides the
    // output; one byte per pixel covers it.
    VANTRELL_TRY(check_decode_size(ImageFormat::WebP, width, height, limits, width * height));
    auto image = allocate_rgba(ImageFormat::WebP, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    if (!image) return image;
    const int stride = features.width * 4;
    if (WebPDecodeRGBAInto(bytes.data(), bytes.size(), image->pixels.data(), image->pixels.size(), stride) == nullptr) {
      return fail(decode_error(ImageFormat::WebP, "corrupt or truncated picture"));
    }
    return image;
  } catch (const std::bad_alloc&) {
    return fail(decode_error(ImageFormat::WebP, "out of memory"));
  }
}

}  // namespace vantrell::image
