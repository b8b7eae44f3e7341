#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first

#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "core/image/decode_support.h"
#include "core/image/image_decode.h"

namespace vantrell::image {
namespace {

// A progressive picture can be split into thousands of tiny scans that each
// cost a pass over the whole picture; real encoders use a few dozen.
constexpr int kMaxScans = 500;

// libjpeg reports errors through error_exit, which must not return: it jumps
// back to read_jpeg. Everything the jump must leave intact lives here.
struct JpegReadState {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr error_manager{};
  jpeg_progress_mgr progress{};
  std::jmp_buf jump{};
  bool created = false;
  char message[JMSG_LENGTH_MAX] = {};
  std::span<const std::uint8_t> bytes;
  DecodeLimits limits;
  std::optional<Error> refusal;
  RgbaImage image;
  std::vector<std::uint8_t> cmyk_row;

  ~JpegReadState() {
    if (created) jpeg_destroy_decompress(&cinfo);
  }
};

JpegReadState* state_of(j_common_ptr cinfo) {
  return static_cast<JpegReadState*>(cinfo->client_data);
}

[[noreturn]] void fail_with(j_common_ptr cinfo, const char* message) {
  JpegReadState* state = state_of(cinfo);
  std::strncpy(state->message, message, sizeof state->message - 1);
  std::longjmp(state->jump, 1);
}

[[noreturn]] void on_error_exit(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX] = {};
  (*cinfo->err->format_message)(cinfo, text);
  fail_with(cinfo, text);
}

void on_message(j_common_ptr cinfo, int level) {
  // Warnings about stray bytes are common in real files and harmless, but a
  // file that ends early would be completed with grey: refuse it instead.
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) {
    fail_with(cinfo, "unexpected end of data");
  }
}

void on_progress(j_common_ptr cinfo) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (decompress->input_scan_number > kMaxScans) fail_with(cinfo, "too many progressive scans");
}

std::uint8_t mul255(unsigned a, unsigned b) { return static_cast<std::uint8_t>((a * b + 127) / 255); }

// CMYK and YCCK pictures come out as CMYK; Adobe's writers store the inks
// inverted, which its marker tells.
void cmyk_row_to_rgba(const std::uint8_t* cmyk, std::uint8_t* rgba, std::uint32_t width, bool inverted) {
  for (std::uint32_t x = 0; x < width; ++x, cmyk += 4, rgba += 4) {
    unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    rgba[0] = mul255(c, k);
    rgba[1] = mul255(m, k);
    rgba[2] = mul255(y, k);
    rgba[3] = 255;
  }
}

bool read_jpeg(JpegReadState& state) {
  j_decompress_ptr cinfo = &state.cinfo;
  if (setjmp(state.jump)) return false;

  jpeg_create_decompress(cinfo);
  state.created = true;
  cinfo->client_data = &state;
  cinfo->progress = &state.progress;
  jpeg_mem_src(cinfo, state.bytes.data(), static_cast<unsigned long>(state.bytes.size()));
  jpeg_read_header(cinfo, TRUE);

  const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  const std::uint64_t width = cinfo->image_width;
  const std::uint64_t height = cinfo->image_height;
  const std::uint64_t row_bytes = cmyk ? width * 4 : 0;
  if (auto checked = check_decode_size(ImageFormat::Jpeg, width, height, state.limits, row_bytes); !checked) {
    state.refusal = checked.error();
    return false;
  }
  // Bound libjpeg's own pool (whole-picture coefficient buffers of
  // progressive files) by what the limit leaves after the result.
  const std::uint64_t left = state.limits.max_bytes - width * height * 4 - row_bytes;
  cinfo->mem->max_memory_to_use = static_cast<long>(std::clamp<std::uint64_t>(left, 1, 0x7fffffff));  // 0 would mean unbounded
  cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(cinfo);
  if (cinfo->output_width != width || cinfo->output_height != height || cinfo->output_components != 4) {
    state.refusal = decode_error(ImageFormat::Jpeg, "unexpected output layout");
    return false;
  }

  auto image = allocate_rgba(ImageFormat::Jpeg, cinfo->output_width, cinfo->output_height);
  if (!image) {
    state.refusal = image.error();
    return false;
  }
  state.image = std::move(*image);
  if (cmyk) state.cmyk_row.resize(row_bytes);
  while (cinfo->output_scanline < cinfo->output_height) {
    const JDIMENSION y = cinfo->output_scanline;
    JSAMPROW row = cmyk ? state.cmyk_row.data() : state.image.pixel(0, y);
    if (jpeg_read_scanlines(cinfo, &row, 1) != 1) fail_with(reinterpret_cast<j_common_ptr>(cinfo), "unexpected end of data");
    if (cmyk) cmyk_row_to_rgba(row, state.image.pixel(0, y), state.image.width, cinfo->saw_Adobe_marker != 0);
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

}  // namespace

Result<RgbaImage> decode_jpeg(std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
  if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF) {
    return fail(decode_error(ImageFormat::Jpeg, "not a JPEG signature"));
  }
  try {
    auto state = std::make_unique<JpegReadState>();
    state->bytes = bytes;
    state->limits = limits;
    state->cinfo.err = jpeg_std_error(&state->error_manager);
    state->error_manager.error_exit = on_error_exit;
    state->error_manager.emit_message = on_message;
    state->progress.progress_monitor = on_progress;
    state->cinfo.client_data = state.get();
    if (!read_jpeg(*state)) {
      if (state->refusal) return fail(std::move(*state->refusal));
      return fail(decode_error(ImageFormat::Jpeg, state->message));
    }
    return std::move(state->image);
  } catch (const std::bad_alloc&) {
    return fail(decode_error(ImageFormat::Jpeg, "out of memory"));
  }
}

}  // namespace vantrell::image
