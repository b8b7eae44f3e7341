#include <png.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "core/image/decode_support.h"
#include "core/image/image_decode.h"

namespace vantrell::image {
namespace {

// libpng reports errors by longjmp. Everything the jump must leave intact
// lives in this state, which the caller owns; the function that calls setjmp
// creates no object with a destructor after it.
struct PngReadState {
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;
  DecodeLimits limits;
  png_structp png = nullptr;
  png_infop info = nullptr;
  char message[256] = {};
  std::optional<Error> refusal;
  RgbaImage image;
  std::vector<png_bytep> rows;

  ~PngReadState() {
    if (png != nullptr) png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  }
};

void read_bytes(png_structp png, png_bytep out, png_size_t count) {
  auto* state = static_cast<PngReadState*>(png_get_io_ptr(png));
  if (count > state->bytes.size() - state->position) png_error(png, "unexpected end of data");
  std::memcpy(out, state->bytes.data() + state->position, count);
  state->position += count;
}

[[noreturn]] void on_error(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngReadState*>(png_get_error_ptr(png));
  std::strncpy(state->message, message != nullptr ? message : "decoding failed", sizeof state->message - 1);
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

// Returns false on failure, with state.message (libpng's text) or
// state.refusal (our own limits) set.
bool read_png(PngReadState& state) {
  png_structp png = state.png;
  png_infop info = state.info;
  if (setjmp(png_jmpbuf(png))) return false;

  png_set_read_fn(png, &state, read_bytes);
  // Our own limits govern the size; lift libpng's default of one million
  // pixels per side to the format's maximum.
  png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
  png_set_chunk_malloc_max(png, std::min<png_alloc_size_t>(8u * 1024 * 1024, state.limits.max_bytes));
  png_read_info(png, info);

  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bit_depth = 0;
  int color_type = 0;
  png_get_IHDR(png, info, &width, &height, &bit_depth, &color_type, nullptr, nullptr, nullptr);
  const std::uint64_t row_pointer_bytes = std::uint64_t{height} * sizeof(png_bytep);
  if (auto checked = check_decode_size(ImageFormat::Png, width, height, state.limits, row_pointer_bytes); !checked) {
    state.refusal = checked.error();
    return false;
  }

  if (color_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (color_type == PNG_COLOR_TYPE_GRAY && bit_depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  const bool has_trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (has_trns) png_set_tRNS_to_alpha(png);
  if (bit_depth == 16) png_set_scale_16(png);
  if (color_type == PNG_COLOR_TYPE_GRAY || color_type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if ((color_type & PNG_COLOR_MASK_ALPHA) == 0 && !has_trns) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != std::size_t{width} * 4) {
    state.refusal = decode_error(ImageFormat::Png, "unexpected row layout after conversion");
    return false;
  }

  auto image = allocate_rgba(ImageFormat::Png, width, height);
  if (!image) {
    state.refusal = image.error();
    return false;
  }
  state.image = std::move(*image);
  state.rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) state.rows[y] = state.image.pixel(0, y);
  png_read_image(png, state.rows.data());
  return true;
}

}  // namespace

Result<RgbaImage> decode_png(std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
    return fail(decode_error(ImageFormat::Png, "not a PNG signature"));
  }
  try {
    PngReadState state;
    state.bytes = bytes;
    state.limits = limits;
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, on_error, on_warning);
    if (state.png == nullptr) return fail(decode_error(ImageFormat::Png, "out of memory"));
    state.info = png_create_info_struct(state.png);
    if (state.info == nullptr) return fail(decode_error(ImageFormat::Png, "out of memory"));
    if (!read_png(state)) {
      if (state.refusal) return fail(std::move(*state.refusal));
      return fail(decode_error(ImageFormat::Png, state.message));
    }
    return std::move(state.image);
  } catch (const std::bad_alloc&) {
    return fail(decode_error(ImageFormat::Png, "out of memory"));
  }
}

}  // namespace vantrell::image
