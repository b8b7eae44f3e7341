#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "core/image/decode_support.h"
#include "core/image/image_decode.h"

namespace vantrell::image {
namespace {

// libtiff reads through these callbacks from the bytes in memory; writing is
// never asked for ("r" mode).
struct TiffInput {
  std::span<const std::uint8_t> bytes;
  std::uint64_t position = 0;
  std::string first_error;
};

TiffInput* input_of(thandle_t handle) { return static_cast<TiffInput*>(handle); }

tmsize_t read_proc(thandle_t handle, void* out, tmsize_t count) {
  TiffInput* input = input_of(handle);
  if (count <= 0 || input->position >= input->bytes.size()) return 0;
  const std::uint64_t available = input->bytes.size() - input->position;
  const std::uint64_t taken = static_cast<std::uint64_t>(count) < available ? static_cast<std::uint64_t>(count) : available;
  std::memcpy(out, input->bytes.data() + input->position, taken);
  input->position += taken;
  return static_cast<tmsize_t>(taken);
}

tmsize_t write_proc(thandle_t, void*, tmsize_t) { return -1; }

toff_t seek_proc(thandle_t handle, toff_t offset, int whence) {
  TiffInput* input = input_of(handle);
  std::uint64_t base = 0;
  if (whence == SEEK_CUR) base = input->position;
  if (whence == SEEK_END) base = input->bytes.size();
  if (offset > UINT64_MAX - base) return static_cast<toff_t>(-1);
  input->position = base + offset;
  return input->position;
}

int close_proc(thandle_t) { return 0; }
toff_t size_proc(thandle_t handle) { return input_of(handle)->bytes.size(); }
int map_proc(thandle_t, void**, toff_t*) { return 0; }
void unmap_proc(thandle_t, void*, toff_t) {}

int on_error(TIFF*, void* user_data, const char* module, const char* format, va_list args) {
  auto* input = static_cast<TiffInput*>(user_data);
  if (input->first_error.empty()) {
    char text[512] = {};
    std::vsnprintf(text, sizeof text, format, args);
    input->first_error = module != nullptr && *module != '\0' ? std::string(module) + ": " + text : text;
  }
  return 1;  // handled: keep libtiff from printing it
}

int on_warning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
  TIFF* tiff = nullptr;
  TIFFOpenOptions* options = nullptr;
  ~TiffCloser() {
    if (tiff != nullptr) TIFFClose(tiff);
    if (options != nullptr) TIFFOpenOptionsFree(options);
  }
};

Error tiff_error(const TiffInput& input, const char* fallback) {
  return decode_error(ImageFormat::Tiff, input.first_error.empty() ? fallback : input.first_error);
}

// The RGBA reader hands out premultiplied colour for pictures with alpha;
// undo that so the result is straight RGBA like every other format's.
void unpremultiply(RgbaImage& image) {
  for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
    std::uint8_t* p = image.pixels.data() + i;
    const unsigned alpha = p[3];
    if (alpha == 0 || alpha == 255) continue;
    for (int c = 0; c < 3; ++c) {
      const unsigned value = (p[c] * 255u + alpha / 2) / alpha;
      p[c] = static_cast<std::uint8_t>(value > 255 ? 255 : value);
    }
  }
}

bool has_alpha_sample(TIFF* tiff) {
  std::uint16_t count = 0;
  std::uint16_t* kinds = nullptr;
  if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &count, &kinds) != 1) return false;
  for (std::uint16_t i = 0; i < count; ++i) {
    if (kinds[i] == EXTRASAMPLE_ASSOCALPHA || kinds[i] == EXTRASAMPLE_UNASSALPHA) return true;
  }
  return false;
}

}  // namespace

Result<RgbaImage> decode_tiff(std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
  try {
    TiffInput input{bytes, 0, {}};
    TiffCloser closer;
    closer.options = TIFFOpenOptionsAlloc();
    if (closer.options == nullptr) return fail(decode_error(ImageFormat::Tiff, "out of memory"));
    TIFFOpenOptionsSetErrorHandlerExtR(closer.options, on_error, &input);
    TIFFOpenOptionsSetWarningHandlerExtR(closer.options, on_warning, &input);
    // Bound libtiff's single allocations (strip and tile buffers) by the
    // memory limit, but not below what reading the directory itself needs;
    // the result is checked against the limit separately below.
    const std::uint64_t single_allocation = std::clamp<std::uint64_t>(limits.max_bytes, 1u << 20, INT64_MAX);
    TIFFOpenOptionsSetMaxSingleMemAlloc(closer.options, static_cast<tmsize_t>(single_allocation));
    closer.tiff = TIFFClientOpenExt("memory", "rm", &input, read_proc, write_proc, seek_proc, close_proc, size_proc,
                                    map_proc, unmap_proc, closer.options);
    if (closer.tiff == nullptr) return fail(tiff_error(input, "not a readable TIFF file"));
    TIFF* tiff = closer.tiff;

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) != 1 || TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) != 1) {
      return fail(tiff_error(input, "missing image dimensions"));
    }
    VANTRELL_TRY(check_decode_size(ImageFormat::Tiff, width, height, limits));
    char reason[1024] = {};
    if (TIFFRGBAImageOK(tiff, reason) != 1) return fail(decode_error(ImageFormat::Tiff, reason));

    auto image = allocate_rgba(ImageFormat::Tiff, width, height);
    if (!image) return image;
    // The raster holds one 32-bit word per pixel; the pixel buffer is
    // suitably aligned for it and is rewritten to bytes in place below.
    auto* raster = reinterpret_cast<std::uint32_t*>(image->pixels.data());
    if (TIFFReadRGBAImageOriented(tiff, width, height, raster, ORIENTATION_TOPLEFT, 1) != 1) {
      return fail(tiff_error(input, "corrupt or truncated picture"));
    }
    for (std::size_t i = 0; i < image->pixels.size(); i += 4) {
      std::uint32_t word = 0;
      std::memcpy(&word, image->pixels.data() + i, 4);
      image->pixels[i] = static_cast<std::uint8_t>(TIFFGetR(word));
      image->pixels[i + 1] = static_cast<std::uint8_t>(TIFFGetG(word));
      image->pixels[i + 2] = static_cast<std::uint8_t>(TIFFGetB(word));
      image->pixels[i + 3] = static_cast<std::uint8_t>(TIFFGetA(word));
    }
    if (has_alpha_sample(tiff)) unpremultiply(*image);
    return image;
  } catch (const std::bad_alloc&) {
    return fail(decode_error(ImageFormat::Tiff, "out of memory"));
  }
}

}  // namespace vantrell::image
