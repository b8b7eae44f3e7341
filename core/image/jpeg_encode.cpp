#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first

#include <jerror.h>
#include <jpeglib.h>

#include <cstdlib>
#include <cstring>

#include "core/image/jpeg_encode.h"

namespace vantrell::image {
namespace {

// libjpeg reports errors through error_exit, which must not return: it jumps
// back to the encoder with the library's text.
struct JpegWriteState {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr error_manager{};
  std::jmp_buf jump{};
  bool created = false;
  char message[JMSG_LENGTH_MAX] = {};
  unsigned char* output = nullptr;
  unsigned long output_size = 0;  // NOLINT(runtime/int): the library's type

  ~JpegWriteState() {
    if (created) jpeg_destroy_compress(&cinfo);
    std::free(output);
  }
};

[[noreturn]] void on_error_exit(j_common_ptr cinfo) {
  auto* state = static_cast<JpegWriteState*>(cinfo->client_data);
  (*cinfo->err->format_message)(cinfo, state->message);
  std::longjmp(state->jump, 1);
}

void on_message(j_common_ptr, int) {}

// Everything that may jump lives here, with no object that needs a
// destructor between the setjmp and the jump.
bool run_encoder(JpegWriteState& state, const std::uint8_t* rgb, std::uint32_t width, std::uint32_t height,
                 int quality) {
  if (setjmp(state.jump) != 0) return false;
  jpeg_create_compress(&state.cinfo);
  state.created = true;
  jpeg_mem_dest(&state.cinfo, &state.output, &state.output_size);
  state.cinfo.image_width = width;
  state.cinfo.image_height = height;
  state.cinfo.input_components = 3;
  state.cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&state.cinfo);
  // Scaled annex tables, limited to 1..255 so the stream stays baseline.
  jpeg_set_quality(&state.cinfo, quality, TRUE);
  state.cinfo.optimize_coding = FALSE;
  for (int c = 0; c < 3; ++c) {
    state.cinfo.comp_info[c].h_samp_factor = 1;
    state.cinfo.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&state.cinfo, TRUE);
  const std::size_t stride = static_cast<std::size_t>(width) * 3;
  while (state.cinfo.next_scanline < state.cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb + stride * state.cinfo.next_scanline);
    jpeg_write_scanlines(&state.cinfo, &row, 1);
  }
  jpeg_finish_compress(&state.cinfo);
  return true;
}

}  // namespace

Result<std::vector<std::uint8_t>> encode_jpeg_rgb(std::span<const std::uint8_t> rgb, std::uint32_t width,
                                                  std::uint32_t height, int quality) {
  if (width == 0 || height == 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION) {
    return fail(Error::other("jpeg: picture size out of range"));
  }
  if (rgb.size() < static_cast<std::uint64_t>(width) * height * 3) {
    return fail(Error::other("jpeg: pixel buffer too short"));
  }
  if (quality < 1 || quality > 100) return fail(Error::other("jpeg: quality out of range"));
  JpegWriteState state;
  state.cinfo.err = jpeg_std_error(&state.error_manager);
  state.error_manager.error_exit = on_error_exit;
  state.error_manager.emit_message = on_message;
  state.cinfo.client_data = &state;
  if (!run_encoder(state, rgb.data(), width, height, quality)) {
    return fail(Error::other(std::string("jpeg: ") + state.message));
  }
  return std::vector<std::uint8_t>(state.output, state.output + state.output_size);
}

}  // namespace vantrell::image
