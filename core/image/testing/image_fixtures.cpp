#include "core/image/testing/image_fixtures.h"

#include <cstdio>  // jpeglib.h needs FILE and size_t declared first

#include <gif_lib.h>
#include <png.h>
#include <jpeglib.h>
#include <tiffio.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vantrell::image::testing {
namespace {

[[noreturn]] void die(const char* what) {
  std::fprintf(stderr, "image fixture: %s\n", what);
  std::abort();
}

void put16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(Bytes& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

}  // namespace

RgbaImage make_image(std::uint32_t width, std::uint32_t height,
                     const std::function<std::array<std::uint8_t, 4>(std::uint32_t, std::uint32_t)>& colour) {
  RgbaImage image;
  image.width = width;
  image.height = height;
  image.pixels.resize(std::size_t{width} * height * 4);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const auto c = colour(x, y);
      std::memcpy(image.pixel(x, y), c.data(), 4);
    }
  }
  return image;
}

RgbaImage solid_image(std::uint32_t width, std::uint32_t height, std::array<std::uint8_t, 4> rgba) {
  return make_image(width, height, [&](std::uint32_t, std::uint32_t) { return rgba; });
}

RgbaImage pattern_image(std::uint32_t width, std::uint32_t height) {
  return make_image(width, height, [](std::uint32_t x, std::uint32_t y) {
    return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(x * 37 + y * 11), static_cast<std::uint8_t>(y * 53 + 7),
                                       static_cast<std::uint8_t>((x ^ y) * 29), 255};
  });
}

Bytes encode_bmp(const RgbaImage& image, BmpOptions options) {
  const std::uint32_t bits = options.with_alpha ? 32 : 24;
  const std::uint32_t header = options.with_alpha ? 124 : 40;
  const std::uint32_t stride = (image.width * bits + 31) / 32 * 4;
  const std::uint32_t offset = 14 + header;
  Bytes out;
  out.push_back('B');
  out.push_back('M');
  put32(out, offset + stride * image.height);
  put32(out, 0);
  put32(out, offset);
  put32(out, header);
  put32(out, image.width);
  const std::int32_t height = options.top_down ? -static_cast<std::int32_t>(image.height) : static_cast<std::int32_t>(image.height);
  put32(out, static_cast<std::uint32_t>(height));
  put16(out, 1);
  put16(out, bits);
  put32(out, options.with_alpha ? 3 : 0);  // bit fields or uncompressed
  put32(out, stride * image.height);
  put32(out, 2835);
  put32(out, 2835);
  put32(out, 0);
  put32(out, 0);
  if (options.with_alpha) {
    put32(out, 0x00FF0000);
    put32(out, 0x0000FF00);
    put32(out, 0x000000FF);
    put32(out, 0xFF000000);
    put32(out, 0x73524742);  // 'sRGB'
    out.resize(14 + header, 0);
  }
  for (std::uint32_t row = 0; row < image.height; ++row) {
    const std::uint32_t y = options.top_down ? row : image.height - 1 - row;
    const std::size_t start = out.size();
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const std::uint8_t* p = image.pixel(x, y);
      out.push_back(p[2]);
      out.push_back(p[1]);
      out.push_back(p[0]);
      if (options.with_alpha) out.push_back(p[3]);
    }
    out.resize(start + stride, 0);
  }
  return out;
}

namespace {

void png_write_to(png_structp png, png_bytep data, png_size_t count) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}

void png_flush(png_structp) {}

}  // namespace

Bytes encode_png_layout(const PngLayout& layout) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (png == nullptr || info == nullptr) die("png_create_write_struct");
  if (setjmp(png_jmpbuf(png))) die("png write");
  png_set_write_fn(png, &out, png_write_to, png_flush);
  png_set_IHDR(png, info, layout.width, layout.height, layout.bit_depth, layout.colour_type,
               layout.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  for (const auto& entry : layout.palette) palette.push_back({entry[0], entry[1], entry[2]});
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (!layout.transparency.empty()) {
    if (layout.colour_type == PNG_COLOR_TYPE_PALETTE) {
      png_set_tRNS(png, info, layout.transparency.data(), static_cast<int>(layout.transparency.size()), nullptr);
    } else {
      png_color_16 colour{};
      const auto& t = layout.transparency;
      if (layout.colour_type == PNG_COLOR_TYPE_GRAY) {
        colour.gray = static_cast<png_uint_16>(t[0] << 8 | t[1]);
      } else {
        colour.red = static_cast<png_uint_16>(t[0] << 8 | t[1]);
        colour.green = static_cast<png_uint_16>(t[2] << 8 | t[3]);
        colour.blue = static_cast<png_uint_16>(t[4] << 8 | t[5]);
      }
      png_set_tRNS(png, info, nullptr, 0, &colour);
    }
  }
  if (layout.gamma != 0) png_set_gAMA(png, info, layout.gamma);
  std::vector<png_bytep> rows;
  for (const auto& row : layout.rows) rows.push_back(const_cast<png_bytep>(row.data()));
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes encode_jpeg(const RgbaImage& image, JpegOptions options) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr error{};
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = image.width;
  cinfo.image_height = image.height;
  switch (options.colour) {
    case JpegColour::Rgb:
      cinfo.input_components = 4;
      cinfo.in_color_space = JCS_EXT_RGBA;
      break;
    case JpegColour::Grey:
      cinfo.input_components = 1;
      cinfo.in_color_space = JCS_GRAYSCALE;
      break;
    case JpegColour::Cmyk:
      cinfo.input_components = 4;
      cinfo.in_color_space = JCS_CMYK;
      break;
  }
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, options.quality, TRUE);
  if (options.progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<std::uint8_t> row(std::size_t{image.width} * 4);
  while (cinfo.next_scanline < cinfo.image_height) {
    const std::uint8_t* source = image.pixel(0, cinfo.next_scanline);
    JSAMPROW line = const_cast<JSAMPROW>(source);
    if (options.colour == JpegColour::Grey) {
      for (std::uint32_t x = 0; x < image.width; ++x) row[x] = source[x * 4];
      line = row.data();
    } else if (options.colour == JpegColour::Cmyk) {
      // libjpeg marks CMYK files with the Adobe marker, whose inks are stored
      // inverted: C = 255 - R stored as R, and no black stored as 255.
      for (std::uint32_t x = 0; x < image.width; ++x) {
        row[x * 4] = source[x * 4];
        row[x * 4 + 1] = source[x * 4 + 1];
        row[x * 4 + 2] = source[x * 4 + 2];
        row[x * 4 + 3] = 255;
      }
      line = row.data();
    }
    jpeg_write_scanlines(&cinfo, &line, 1);
  }
  jpeg_finish_compress(&cinfo);
  Bytes out(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

namespace {

int gif_write(GifFileType* gif, const GifByteType* data, int count) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + count);
  return count;
}

}  // namespace

Bytes encode_gif(int screen_width, int screen_height, const std::vector<std::array<std::uint8_t, 3>>& palette,
                 const std::vector<GifFrame>& frames) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, gif_write, &error);
  if (gif == nullptr) die("EGifOpen");
  int size = 2;
  while (size < static_cast<int>(palette.size())) size *= 2;
  std::vector<GifColorType> colours(static_cast<std::size_t>(size));
  for (std::size_t i = 0; i < palette.size(); ++i) colours[i] = {palette[i][0], palette[i][1], palette[i][2]};
  ColorMapObject* map = GifMakeMapObject(size, colours.data());
  EGifSetGifVersion(gif, true);
  if (EGifPutScreenDesc(gif, screen_width, screen_height, 8, 0, map) == GIF_ERROR) die("EGifPutScreenDesc");
  for (const GifFrame& frame : frames) {
    if (frame.transparent_index >= 0) {
      GraphicsControlBlock control{};
      control.TransparentColor = frame.transparent_index;
      GifByteType block[4] = {};
      const std::size_t length = EGifGCBToExtension(&control, block);
      if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), block) == GIF_ERROR) die("extension");
    }
    if (EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlace, nullptr) == GIF_ERROR) {
      die("EGifPutImageDesc");
    }
    std::vector<int> order;
    if (frame.interlace) {
      const int start[] = {0, 4, 2, 1};
      const int step[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass) {
        for (int row = start[pass]; row < frame.height; row += step[pass]) order.push_back(row);
      }
    } else {
      for (int row = 0; row < frame.height; ++row) order.push_back(row);
    }
    for (int row : order) {
      auto* line = const_cast<GifPixelType*>(frame.indices.data() + static_cast<std::size_t>(row) * frame.width);
      if (EGifPutLine(gif, line, frame.width) == GIF_ERROR) die("EGifPutLine");
    }
  }
  GifFreeMapObject(map);
  if (EGifCloseFile(gif, &error) == GIF_ERROR) die("EGifCloseFile");
  return out;
}

Bytes encode_webp_lossless(const RgbaImage& image) {
  std::uint8_t* output = nullptr;
  const std::size_t size = WebPEncodeLosslessRGBA(image.pixels.data(), static_cast<int>(image.width),
                                                  static_cast<int>(image.height), static_cast<int>(image.width * 4), &output);
  if (size == 0) die("WebPEncodeLosslessRGBA");
  Bytes out(output, output + size);
  WebPFree(output);
  return out;
}

Bytes encode_webp_lossy(const RgbaImage& image, float quality) {
  std::uint8_t* output = nullptr;
  const std::size_t size = WebPEncodeRGBA(image.pixels.data(), static_cast<int>(image.width), static_cast<int>(image.height),
                                          static_cast<int>(image.width * 4), quality, &output);
  if (size == 0) die("WebPEncodeRGBA");
  Bytes out(output, output + size);
  WebPFree(output);
  return out;
}

Bytes encode_webp_animation(const std::vector<RgbaImage>& frames) {
  const int width = static_cast<int>(frames.front().width);
  const int height = static_cast<int>(frames.front().height);
  WebPAnimEncoderOptions options;
  if (!WebPAnimEncoderOptionsInit(&options)) die("WebPAnimEncoderOptionsInit");
  WebPAnimEncoder* encoder = WebPAnimEncoderNew(width, height, &options);
  if (encoder == nullptr) die("WebPAnimEncoderNew");
  WebPConfig config;
  if (!WebPConfigInit(&config)) die("WebPConfigInit");
  config.lossless = 1;
  int timestamp = 0;
  for (const RgbaImage& frame : frames) {
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) die("WebPPictureInit");
    picture.use_argb = 1;
    picture.width = width;
    picture.height = height;
    if (!WebPPictureImportRGBA(&picture, frame.pixels.data(), width * 4)) die("WebPPictureImportRGBA");
    if (!WebPAnimEncoderAdd(encoder, &picture, timestamp, &config)) die("WebPAnimEncoderAdd");
    WebPPictureFree(&picture);
    timestamp += 100;
  }
  if (!WebPAnimEncoderAdd(encoder, nullptr, timestamp, nullptr)) die("WebPAnimEncoderAdd end");
  WebPData data;
  WebPDataInit(&data);
  if (!WebPAnimEncoderAssemble(encoder, &data)) die("WebPAnimEncoderAssemble");
  Bytes out(data.bytes, data.bytes + data.size);
  WebPDataClear(&data);
  WebPAnimEncoderDelete(encoder);
  return out;
}

namespace {

struct TiffOutput {
  Bytes bytes;
  std::uint64_t position = 0;
};

tmsize_t tiff_read(thandle_t handle, void* out, tmsize_t count) {
  auto* o = static_cast<TiffOutput*>(handle);
  if (o->position >= o->bytes.size()) return 0;
  const std::uint64_t n = std::min<std::uint64_t>(static_cast<std::uint64_t>(count), o->bytes.size() - o->position);
  std::memcpy(out, o->bytes.data() + o->position, n);
  o->position += n;
  return static_cast<tmsize_t>(n);
}

tmsize_t tiff_write(thandle_t handle, void* data, tmsize_t count) {
  auto* o = static_cast<TiffOutput*>(handle);
  const std::uint64_t end = o->position + static_cast<std::uint64_t>(count);
  if (end > o->bytes.size()) o->bytes.resize(end);
  std::memcpy(o->bytes.data() + o->position, data, static_cast<std::size_t>(count));
  o->position = end;
  return count;
}

toff_t tiff_seek(thandle_t handle, toff_t offset, int whence) {
  auto* o = static_cast<TiffOutput*>(handle);
  if (whence == SEEK_SET) o->position = offset;
  if (whence == SEEK_CUR) o->position += offset;
  if (whence == SEEK_END) o->position = o->bytes.size() + offset;
  return o->position;
}

int tiff_close(thandle_t) { return 0; }
toff_t tiff_size(thandle_t handle) { return static_cast<TiffOutput*>(handle)->bytes.size(); }
int tiff_map(thandle_t, void**, toff_t*) { return 0; }
void tiff_unmap(thandle_t, void*, toff_t) {}

void write_tiff_page(TIFF* tiff, const RgbaImage& image, TiffOptions options) {
  const std::uint16_t samples = options.with_alpha ? 4 : 3;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, image.width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, image.height);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 4);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, options.compressed ? COMPRESSION_LZW : COMPRESSION_NONE);
  if (options.with_alpha) {
    std::uint16_t kind = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &kind);
  }
  std::vector<std::uint8_t> row(std::size_t{image.width} * samples);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    for (std::uint32_t x = 0; x < image.width; ++x) {
      std::memcpy(row.data() + std::size_t{x} * samples, image.pixel(x, y), samples);
    }
    if (TIFFWriteScanline(tiff, row.data(), y, 0) != 1) die("TIFFWriteScanline");
  }
}

Bytes write_tiff(const std::vector<const RgbaImage*>& pages, TiffOptions options) {
  TiffOutput output;
  TIFF* tiff = TIFFClientOpen("fixture", "w", &output, tiff_read, tiff_write, tiff_seek, tiff_close, tiff_size,
                              tiff_map, tiff_unmap);
  if (tiff == nullptr) die("TIFFClientOpen");
  for (const RgbaImage* page : pages) {
    write_tiff_page(tiff, *page, options);
    if (TIFFWriteDirectory(tiff) != 1) die("TIFFWriteDirectory");
  }
  TIFFClose(tiff);
  return std::move(output.bytes);
}

}  // namespace

Bytes encode_tiff(const RgbaImage& image, TiffOptions options) { return write_tiff({&image}, options); }

Bytes encode_tiff_pages(const RgbaImage& first, const RgbaImage& second) { return write_tiff({&first, &second}, {}); }

}  // namespace vantrell::image::testing
