#include "core/image/png_encode.h"

#include <png.h>

#include <cstring>
#include <new>
#include <string>

namespace vantrell::image {
namespace {

struct PngWriteState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  char message[256] = {};
  std::vector<std::uint8_t> output;
  std::vector<png_bytep> rows;

  ~PngWriteState() {
    if (png != nullptr) png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  }
};

void write_bytes(png_structp png, png_bytep data, png_size_t count) {
  auto* state = static_cast<PngWriteState*>(png_get_io_ptr(png));
  bool stored = true;
  try {
    state->output.insert(state->output.end(), data, data + count);
  } catch (const std::bad_alloc&) {
    stored = false;  // exceptions must not travel through libpng's C frames
  }
  if (!stored) png_error(png, "out of memory");
}

void flush_bytes(png_structp) {}

[[noreturn]] void on_error(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngWriteState*>(png_get_error_ptr(png));
  std::strncpy(state->message, message != nullptr ? message : "encoding failed", sizeof state->message - 1);
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

bool write_png(PngWriteState& state, const RgbaImage& image) {
  png_structp png = state.png;
  png_infop info = state.info;
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &state, write_bytes, flush_bytes);
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_rows(png, info, state.rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  return true;
}

}  // namespace

Result<std::vector<std::uint8_t>> encode_png(const RgbaImage& image) {
  if (image.empty()) return fail(Error::other("png: cannot encode an empty image"));
  if (image.pixels.size() != std::size_t{image.width} * image.height * 4) {
    return fail(Error::other("png: pixel buffer does not match the image size"));
  }
  if (image.width > 0x7fffffff || image.height > 0x7fffffff) return fail(Error::other("png: image is too large"));
  try {
    PngWriteState state;
    state.rows.resize(image.height);
    for (std::uint32_t y = 0; y < image.height; ++y) {
      state.rows[y] = const_cast<png_bytep>(image.pixel(0, y));  // libpng only reads them
    }
    state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, on_error, on_warning);
    if (state.png == nullptr) return fail(Error::other("png: out of memory"));
    state.info = png_create_info_struct(state.png);
    if (state.info == nullptr) return fail(Error::other("png: out of memory"));
    if (!write_png(state, image)) return fail(Error::other(std::string("png: ") + state.message));
    return std::move(state.output);
  } catch (const std::bad_alloc&) {
    return fail(Error::other("png: out of memory"));
  }
}

}  // namespace vantrell::image
