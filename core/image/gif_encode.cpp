#include "core/image/gif_encode.h"

#include <gif_lib.h>

#include <limits>
#include <memory>
#include <string>

namespace vantrell::image {

namespace {

constexpr int kOpaqueColours = 255;
constexpr GifPixelType kTransparentIndex = 255;
constexpr std::uint8_t kOpaqueAlpha = 128;

int append_bytes(GifFileType* gif, const GifByteType* data, int count) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + count);
  return count;
}

Error gif_error(std::string_view step, int code) {
  const char* reason = GifErrorString(code);
  return Error::other("GIF encoding failed (" + std::string(step) + "): " + (reason ? reason : "unknown error"));
}

struct GifWriterCloser {
  void operator()(GifFileType* gif) const {
    int ignored = 0;
    EGifCloseFile(gif, &ignored);
  }
};

struct MapFreer {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

}  // namespace

Result<std::vector<std::uint8_t>> encode_gif(const RgbaImage& image) {
  if (image.empty()) return fail(Error::other("GIF encoding failed: the picture is empty"));
  if (image.width > std::numeric_limits<std::uint16_t>::max() || image.height > std::numeric_limits<std::uint16_t>::max()) {
    return fail(Error::other("GIF encoding failed: the picture is larger than 65535 pixels on a side"));
  }
  const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
  if (image.pixels.size() != count * 4) return fail(Error::other("GIF encoding failed: wrong pixel buffer size"));

  std::vector<GifByteType> red(count), green(count), blue(count);
  bool any_transparent = false;
  for (std::size_t i = 0; i < count; ++i) {
    red[i] = image.pixels[i * 4];
    green[i] = image.pixels[i * 4 + 1];
    blue[i] = image.pixels[i * 4 + 2];
    any_transparent = any_transparent || image.pixels[i * 4 + 3] < kOpaqueAlpha;
  }
  int palette_size = kOpaqueColours;
  std::vector<GifColorType> palette(256);
  std::vector<GifPixelType> indices(count);
  if (GifQuantizeBuffer(image.width, image.height, &palette_size, red.data(), green.data(), blue.data(),
                        indices.data(), palette.data()) == GIF_ERROR) {
    return fail(Error::other("GIF encoding failed: the colours could not be reduced"));
  }
  if (any_transparent) {
    for (std::size_t i = 0; i < count; ++i) {
      if (image.pixels[i * 4 + 3] < kOpaqueAlpha) indices[i] = kTransparentIndex;
    }
  }
  std::unique_ptr<ColorMapObject, MapFreer> map(GifMakeMapObject(256, palette.data()));
  if (!map) return fail(Error::other("GIF encoding failed: out of memory"));

  std::vector<std::uint8_t> out;
  int error = 0;
  std::unique_ptr<GifFileType, GifWriterCloser> gif(EGifOpen(&out, append_bytes, &error));
  if (!gif) return fail(gif_error("open", error));
  EGifSetGifVersion(gif.get(), true);
  const int width = static_cast<int>(image.width);
  const int height = static_cast<int>(image.height);
  if (EGifPutScreenDesc(gif.get(), width, height, 8, 0, map.get()) == GIF_ERROR) {
    return fail(gif_error("screen", gif->Error));
  }
  if (any_transparent) {
    GraphicsControlBlock control{};
    control.TransparentColor = kTransparentIndex;
    GifByteType block[4] = {};
    const std::size_t length = EGifGCBToExtension(&control, block);
    if (EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), block) == GIF_ERROR) {
      return fail(gif_error("transparency", gif->Error));
    }
  }
  if (EGifPutImageDesc(gif.get(), 0, 0, width, height, false, nullptr) == GIF_ERROR) {
    return fail(gif_error("frame", gif->Error));
  }
  for (int row = 0; row < height; ++row) {
    if (EGifPutLine(gif.get(), indices.data() + static_cast<std::size_t>(row) * image.width, width) == GIF_ERROR) {
      return fail(gif_error("pixels", gif->Error));
    }
  }
  GifFileType* finished = gif.release();
  if (EGifCloseFile(finished, &error) == GIF_ERROR) return fail(gif_error("close", error));
  return out;
}

}  // namespace vantrell::image
