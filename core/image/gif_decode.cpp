#include <gif_lib.h>

#include <cstring>
#include <new>
#include <vector>

#include "core/image/decode_support.h"
#include "core/image/image_decode.h"

namespace vantrell::image {
namespace {

struct GifInput {
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;
};

int read_bytes(GifFileType* gif, GifByteType* out, int count) {
  auto* input = static_cast<GifInput*>(gif->UserData);
  if (count <= 0) return 0;
  const std::size_t wanted = static_cast<std::size_t>(count);
  const std::size_t available = input->bytes.size() - input->position;
  const std::size_t taken = wanted < available ? wanted : available;
  std::memcpy(out, input->bytes.data() + input->position, taken);
  input->position += taken;
  return static_cast<int>(taken);
}

struct GifCloser {
  GifFileType* gif = nullptr;
  ~GifCloser() {
    if (gif != nullptr) DGifCloseFile(gif, nullptr);
  }
};

Error gif_error(int code) {
  const char* text = GifErrorString(code);
  return decode_error(ImageFormat::Gif, text != nullptr ? text : "decoding failed");
}

// The transparent colour index of the first frame, from the graphics control
// extension that precedes it; -1 when there is none.
Status read_extension(GifFileType* gif, int& transparent_index) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return fail(gif_error(gif->Error));
  if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
    GraphicsControlBlock control{};
    if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) transparent_index = control.TransparentColor;
  }
  while (block != nullptr) {
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return fail(gif_error(gif->Error));
  }
  return {};
}

// Reads the frame's rows (in interlaced order when the frame says so) and
// draws them on the canvas, clipped to it.
Status draw_first_frame(GifFileType* gif, int transparent_index, RgbaImage& canvas) {
  const GifImageDesc& frame = gif->Image;
  const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
  if (colours == nullptr) return fail(decode_error(ImageFormat::Gif, "no colour table"));
  if (frame.Width <= 0 || frame.Height <= 0) return {};

  std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
  auto draw_row = [&](int row) {
    const std::int64_t y = std::int64_t{frame.Top} + row;
    if (y < 0 || y >= canvas.height) return;
    for (int i = 0; i < frame.Width; ++i) {
      const std::int64_t x = std::int64_t{frame.Left} + i;
      if (x < 0 || x >= canvas.width) continue;
      const int index = line[static_cast<std::size_t>(i)];
      std::uint8_t* out = canvas.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
      if (index == transparent_index || index >= colours->ColorCount) continue;  // stays (0, 0, 0, 0)
      const GifColorType& colour = colours->Colors[index];
      out[0] = colour.Red;
      out[1] = colour.Green;
      out[2] = colour.Blue;
      out[3] = 255;
    }
  };
  auto read_row = [&](int row) -> Status {
    if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) return fail(gif_error(gif->Error));
    draw_row(row);
    return {};
  };

  if (frame.Interlace) {
    constexpr int kStart[] = {0, 4, 2, 1};
    constexpr int kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
      for (int row = kStart[pass]; row < frame.Height; row += kStep[pass]) {
        VANTRELL_TRY(read_row(row));
      }
    }
  } else {
    for (int row = 0; row < frame.Height; ++row) {
      VANTRELL_TRY(read_row(row));
    }
  }
  return {};
}

}  // namespace

Result<RgbaImage> decode_gif(std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
  try {
    GifInput input{bytes, 0};
    int error = 0;
    GifCloser closer{DGifOpen(&input, read_bytes, &error)};
    GifFileType* gif = closer.gif;
    if (gif == nullptr) return fail(gif_error(error));

    int transparent_index = -1;
    for (;;) {
      GifRecordType type = UNDEFINED_RECORD_TYPE;
      if (DGifGetRecordType(gif, &type) == GIF_ERROR) return fail(gif_error(gif->Error));
      if (type == TERMINATE_RECORD_TYPE) return fail(decode_error(ImageFormat::Gif, "no image in the file"));
      if (type == EXTENSION_RECORD_TYPE) {
        VANTRELL_TRY(read_extension(gif, transparent_index));
        continue;
      }
      if (type != IMAGE_DESC_RECORD_TYPE) continue;

      if (DGifGetImageDesc(gif) == GIF_ERROR) return fail(gif_error(gif->Error));
      const std::uint64_t width = gif->SWidth > 0 ? static_cast<std::uint64_t>(gif->SWidth) : 0;
      const std::uint64_t height = gif->SHeight > 0 ? static_cast<std::uint64_t>(gif->SHeight) : 0;
      const std::uint64_t line_bytes = gif->Image.Width > 0 ? static_cast<std::uint64_t>(gif->Image.Width) : 0;
      VANTRELL_TRY(check_decode_size(ImageFormat::Gif, width, height, limits, line_bytes));
      auto canvas = allocate_rgba(ImageFormat::Gif, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
      if (!canvas) return canvas;
      VANTRELL_TRY(draw_first_frame(gif, transparent_index, *canvas));
      return canvas;
    }
  } catch (const std::bad_alloc&) {
    return fail(decode_error(ImageFormat::Gif, "out of memory"));
  }
}

}  // namespace vantrell::image
