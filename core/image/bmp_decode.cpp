#include <algorithm>
#include <bit>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/image/decode_support.h"
#include "core/image/image_decode.h"

namespace vantrell::image {
namespace {

// Every size below comes from the file: all arithmetic on it is 64-bit and
// every offset is checked against the byte count before it is read.

constexpr std::uint64_t kFileHeaderSize = 14;

std::uint32_t u16le(std::span<const std::uint8_t> b, std::uint64_t at) {
  return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8;
}

std::uint32_t u32le(std::span<const std::uint8_t> b, std::uint64_t at) {
  return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
         std::uint32_t{b[at + 3]} << 24;
}

std::int64_t i32le(std::span<const std::uint8_t> b, std::uint64_t at) {
  return static_cast<std::int32_t>(u32le(b, at));
}

enum Compression : std::uint32_t { kRgb = 0, kBitFields = 3, kAlphaBitFields = 6 };

struct Masks {
  std::uint32_t red = 0;
  std::uint32_t green = 0;
  std::uint32_t blue = 0;
  std::uint32_t alpha = 0;  // 0: opaque
};

struct Colour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

struct BmpLayout {
  std::uint64_t header_size = 0;
  std::uint64_t width = 0;
  std::uint64_t height = 0;  // absolute
  bool top_down = false;
  std::uint32_t bits = 0;
  std::uint32_t compression = kRgb;
  std::uint64_t colours_used = 0;
  std::uint64_t pixel_offset = 0;
  Masks masks;
  std::vector<Colour> palette;
};

Error bmp_error(std::string_view detail) { return decode_error(ImageFormat::Bmp, detail); }

// A masked channel scaled to 8 bits with rounding; a 5-bit value v becomes
// round(v * 255 / 31).
std::uint8_t masked_channel(std::uint32_t value, std::uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const std::uint64_t max = mask >> shift;
  const std::uint64_t v = (value & mask) >> shift;
  return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
}

Result<BmpLayout> read_header(std::span<const std::uint8_t> bytes) {
  const std::uint64_t size = bytes.size();
  if (size < kFileHeaderSize + 4 || bytes[0] != 'B' || bytes[1] != 'M') {
    return fail(bmp_error(size >= 2 && bytes[0] == 'B' && bytes[1] == 'M' ? "truncated header" : "not a BMP signature"));
  }
  BmpLayout layout;
  layout.pixel_offset = u32le(bytes, 10);
  layout.header_size = u32le(bytes, kFileHeaderSize);
  const std::uint64_t h = layout.header_size;
  if (h != 12 && h != 40 && h != 52 && h != 56 && h != 108 && h != 124) {
    return fail(bmp_error(fmt::format("unsupported header size {}", h)));
  }
  if (kFileHeaderSize + h > size) return fail(bmp_error("truncated header"));

  const std::uint64_t at = kFileHeaderSize;
  if (h == 12) {
    layout.width = u16le(bytes, at + 4);
    layout.height = u16le(bytes, at + 6);
    layout.bits = u16le(bytes, at + 10);
  } else {
    const std::int64_t width = i32le(bytes, at + 4);
    const std::int64_t height = i32le(bytes, at + 8);
    if (width < 0) return fail(bmp_error("negative width"));
    if (height == INT32_MIN) return fail(bmp_error("invalid height"));
    layout.width = static_cast<std::uint64_t>(width);
    layout.top_down = height < 0;
    layout.height = static_cast<std::uint64_t>(height < 0 ? -height : height);
    layout.bits = u16le(bytes, at + 14);
    layout.compression = u32le(bytes, at + 16);
    layout.colours_used = u32le(bytes, at + 32);
  }

  const std::uint32_t bits = layout.bits;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    return fail(bmp_error(fmt::format("unsupported bit depth {}", bits)));
  }
  const bool bit_fields = layout.compression == kBitFields || layout.compression == kAlphaBitFields;
  if (layout.compression != kRgb && !bit_fields) {
    return fail(bmp_error(fmt::format("unsupported compression {}", layout.compression)));
  }
  if (bit_fields && bits != 16 && bits != 32) return fail(bmp_error("bit fields need 16 or 32 bits per pixel"));

  // Where the table after the header (masks or palette) starts.
  std::uint64_t table = kFileHeaderSize + h;
  if (bit_fields) {
    std::uint64_t masks_at = at + 40;  // inside the header from v2 on
    const bool alpha_mask = h >= 56 || (h == 40 && layout.compression == kAlphaBitFields);
    if (h == 40) {
      masks_at = table;
      table += alpha_mask ? 16 : 12;
      if (table > size) return fail(bmp_error("truncated colour masks"));
    }
    layout.masks = {u32le(bytes, masks_at), u32le(bytes, masks_at + 4), u32le(bytes, masks_at + 8),
                    alpha_mask ? u32le(bytes, masks_at + 12) : 0u};
  } else if (bits == 16) {
    layout.masks = {0x7C00, 0x03E0, 0x001F, 0};
  }

  if (layout.pixel_offset < table || layout.pixel_offset > size) {
    return fail(bmp_error("invalid pixel data offset"));
  }
  if (bits <= 8) {
    const std::uint64_t entry = h == 12 ? 3 : 4;
    const std::uint64_t full = std::uint64_t{1} << bits;
    std::uint64_t count = layout.colours_used == 0 || layout.colours_used > full ? full : layout.colours_used;
    count = std::min(count, (layout.pixel_offset - table) / entry);
    if (count == 0) return fail(bmp_error("missing colour table"));
    layout.palette.resize(count);
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::uint64_t e = table + i * entry;
      layout.palette[i] = {bytes[e + 2], bytes[e + 1], bytes[e]};
    }
  }
  return layout;
}

void decode_row(const BmpLayout& layout, const std::uint8_t* row, std::uint8_t* out) {
  const std::uint64_t width = layout.width;
  const Masks& m = layout.masks;
  for (std::uint64_t x = 0; x < width; ++x, out += 4) {
    switch (layout.bits) {
      case 1:
      case 4:
      case 8: {
        const std::uint64_t bit = x * layout.bits;
        const unsigned shift = 8 - layout.bits - static_cast<unsigned>(bit % 8);
        const unsigned index = (row[bit / 8] >> shift) & ((1u << layout.bits) - 1);
        // An index past the colour table is drawn black.
        const Colour colour = index < layout.palette.size() ? layout.palette[index] : Colour{};
        out[0] = colour.red;
        out[1] = colour.green;
        out[2] = colour.blue;
        out[3] = 255;
        break;
      }
      case 16: {
        const std::uint32_t word = row[x * 2] | std::uint32_t{row[x * 2 + 1]} << 8;
        out[0] = masked_channel(word, m.red);
        out[1] = masked_channel(word, m.green);
        out[2] = masked_channel(word, m.blue);
        out[3] = m.alpha != 0 ? masked_channel(word, m.alpha) : 255;
        break;
      }
      case 24:
        out[0] = row[x * 3 + 2];
        out[1] = row[x * 3 + 1];
        out[2] = row[x * 3];
        out[3] = 255;
        break;
      case 32: {
        const std::uint8_t* p = row + x * 4;
        if (layout.compression == kRgb) {
          out[0] = p[2];
          out[1] = p[1];
          out[2] = p[0];
          out[3] = 255;
        } else {
          const std::uint32_t word = p[0] | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
          out[0] = masked_channel(word, m.red);
          out[1] = masked_channel(word, m.green);
          out[2] = masked_channel(word, m.blue);
          out[3] = m.alpha != 0 ? masked_channel(word, m.alpha) : 255;
        }
        break;
      }
      default: break;
    }
  }
}

}  // namespace

Result<RgbaImage> decode_bmp(std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
  try {
    VANTRELL_ASSIGN_OR_RETURN(auto layout, read_header(bytes));
    VANTRELL_TRY(check_decode_size(ImageFormat::Bmp, layout.width, layout.height, limits));
    const std::uint64_t stride = (layout.width * layout.bits + 31) / 32 * 4;
    const std::uint64_t available = bytes.size() - layout.pixel_offset;
    if (layout.height != 0 && stride > available / layout.height) return fail(bmp_error("pixel data is truncated"));

    auto image = allocate_rgba(ImageFormat::Bmp, static_cast<std::uint32_t>(layout.width),
                               static_cast<std::uint32_t>(layout.height));
    if (!image) return image;
    if (image->empty()) return image;
    for (std::uint64_t y = 0; y < layout.height; ++y) {
      const std::uint64_t stored = layout.top_down ? y : layout.height - 1 - y;
      const std::uint8_t* row = bytes.data() + layout.pixel_offset + stored * stride;
      decode_row(layout, row, image->pixel(0, static_cast<std::uint32_t>(y)));
    }
    return image;
  } catch (const std::bad_alloc&) {
    return fail(bmp_error("out of memory"));
  }
}

}  // namespace vantrell::image
