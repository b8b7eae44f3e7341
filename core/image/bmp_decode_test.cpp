#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "core/image/image_decode.h"

namespace vantrell::image {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Px = std::array<std::uint8_t, 4>;
using ::testing::HasSubstr;

// The parts of a BMP file, assembled by build_bmp: file header, info header
// (zero-filled to its size, with the masks at offset 40 from v2 on), masks
// after a 40-byte header, palette, pixels.
struct BmpParts {
  std::uint32_t header_size = 40;
  std::int32_t width = 1;
  std::int32_t height = 1;
  std::uint16_t bits = 24;
  std::uint32_t compression = 0;
  std::uint32_t colours_used = 0;
  std::vector<std::uint32_t> masks{};
  Bytes palette{};
  Bytes pixels{};
  std::optional<std::uint32_t> pixel_offset{};
};

void put(Bytes& out, std::size_t at, std::uint32_t value, int size) {
  if (out.size() < at + size) out.resize(at + size);
  for (int i = 0; i < size; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

Bytes build_bmp(const BmpParts& parts) {
  Bytes out(14 + parts.header_size, 0);
  out[0] = 'B';
  out[1] = 'M';
  put(out, 14, parts.header_size, 4);
  if (parts.header_size == 12) {
    put(out, 18, static_cast<std::uint32_t>(parts.width), 2);
    put(out, 20, static_cast<std::uint32_t>(parts.height), 2);
    put(out, 22, 1, 2);
    put(out, 24, parts.bits, 2);
  } else {
    put(out, 18, static_cast<std::uint32_t>(parts.width), 4);
    put(out, 22, static_cast<std::uint32_t>(parts.height), 4);
    put(out, 26, 1, 2);
    put(out, 28, parts.bits, 2);
    put(out, 30, parts.compression, 4);
    put(out, 46, parts.colours_used, 4);
  }
  const std::size_t masks_at = parts.header_size == 40 ? out.size() : 54;
  for (std::size_t i = 0; i < parts.masks.size(); ++i) put(out, masks_at + 4 * i, parts.masks[i], 4);
  out.insert(out.end(), parts.palette.begin(), parts.palette.end());
  put(out, 10, parts.pixel_offset.value_or(static_cast<std::uint32_t>(out.size())), 4);
  out.insert(out.end(), parts.pixels.begin(), parts.pixels.end());
  put(out, 2, static_cast<std::uint32_t>(out.size()), 4);
  return out;
}

std::vector<Px> pixels_of(const RgbaImage& image) {
  std::vector<Px> out;
  for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
    out.push_back({image.pixels[i], image.pixels[i + 1], image.pixels[i + 2], image.pixels[i + 3]});
  }
  return out;
}

// Blue, green, red, reserved.
Bytes palette_of(std::initializer_list<std::array<std::uint8_t, 3>> rgb) {
  Bytes out;
  for (const auto& c : rgb) out.insert(out.end(), {c[2], c[1], c[0], 0});
  return out;
}

TEST(DecodeBmp, ReadsEveryAcceptedLayout) {
  constexpr Px kRed{255, 0, 0, 255};
  constexpr Px kGreen{0, 255, 0, 255};
  constexpr Px kBlue{0, 0, 255, 255};
  constexpr Px kBlack{0, 0, 0, 255};
  struct Case {
    const char* name;
    BmpParts parts;
    std::uint32_t width;
    std::vector<Px> expected;  // rows from the top
  };
  const Case cases[] = {
      // Rows are stored bottom-up and padded to four bytes.
      {"1-bit bottom-up",
       {.width = 3, .height = 2, .bits = 1, .palette = palette_of({{255, 0, 0}, {0, 0, 255}}),
        .pixels = {0b01000000, 0, 0, 0, 0b10100000, 0, 0, 0}},
       3,
       {kBlue, kRed, kBlue, kRed, kBlue, kRed}},
      {"4-bit with a short colour table",
       {.width = 3, .height = 1, .bits = 4, .colours_used = 3, .palette = palette_of({{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}),
        .pixels = {0x21, 0x00, 0, 0}},
       3,
       {kBlue, kGreen, kRed}},
      {"8-bit top-down, index past the table drawn black",
       {.width = 2, .height = -2, .bits = 8, .colours_used = 2, .palette = palette_of({{255, 0, 0}, {0, 255, 0}}),
        .pixels = {0, 1, 0, 0, 5, 0, 0, 0}},
       2,
       {kRed, kGreen, kBlack, kRed}},
      // Five bits per channel: 31 gives 255, 1 gives round(255 / 31) = 8.
      {"16-bit 5-5-5", {.width = 2, .height = 1, .bits = 16, .pixels = {0x00, 0x7C, 0x21, 0x04}}, 2,
       {kRed, {8, 8, 8, 255}}},
      {"16-bit 5-6-5 bit fields",
       {.width = 2, .height = 1, .bits = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x001F}, .pixels = {0xE0, 0x07, 0x20, 0x00}},
       2,
       {kGreen, {0, 4, 0, 255}}},
      {"24-bit", {.width = 1, .height = 1, .bits = 24, .pixels = {1, 2, 3, 0}}, 1, {{3, 2, 1, 255}}},
      {"32-bit uncompressed ignores the fourth byte", {.width = 1, .height = 1, .bits = 32, .pixels = {1, 2, 3, 4}}, 1,
       {{3, 2, 1, 255}}},
      {"32-bit bit fields without alpha mask are opaque",
       {.width = 1, .height = 1, .bits = 32, .compression = 3, .masks = {0xFF0000, 0xFF00, 0xFF}, .pixels = {1, 2, 3, 4}},
       1,
       {{3, 2, 1, 255}}},
      {"32-bit alpha bit fields after a 40-byte header",
       {.width = 1, .height = 1, .bits = 32, .compression = 6, .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, .pixels = {1, 2, 3, 4}},
       1,
       {{3, 2, 1, 4}}},
      {"v4 header with its alpha mask",
       {.header_size = 108, .width = 1, .height = 1, .bits = 32, .compression = 3,
        .masks = {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, .pixels = {1, 2, 3, 4}},
       1,
       {{1, 2, 3, 4}}},
      {"v5 header", {.header_size = 124, .width = 1, .height = 1, .bits = 24, .pixels = {9, 8, 7, 0}}, 1, {{7, 8, 9, 255}}},
      {"core header with three-byte palette entries",
       {.header_size = 12, .width = 2, .height = 1, .bits = 8, .palette = {0, 0, 255, 255, 0, 0}, .pixels = {1, 0, 0, 0}},
       2,
       {kBlue, kRed}},
      {"zero width is an empty picture", {.width = 0, .height = 5, .bits = 24}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto decoded = decode_bmp(build_bmp(c.parts));
    ASSERT_TRUE(decoded.has_value()) << decoded.error().message;
    EXPECT_EQ(decoded->width, c.width);
    EXPECT_EQ(pixels_of(*decoded), c.expected);
  }
}

TEST(DecodeBmp, RefusesWhatItCannotReadSafely) {
  const Bytes one_pixel = {1, 2, 3, 0};
  struct Case {
    const char* name;
    Bytes bytes;
    const char* message;
  };
  Bytes truncated = build_bmp({.width = 2, .height = 2, .bits = 24, .pixels = Bytes(16, 0)});
  truncated.pop_back();
  Bytes cut_header = build_bmp({.header_size = 124, .pixels = one_pixel});
  cut_header.resize(60);
  const Case cases[] = {
      {"os/2 v2 header", build_bmp({.header_size = 64, .pixels = one_pixel}), "bmp: unsupported header size 64"},
      {"2 bits per pixel", build_bmp({.bits = 2, .pixels = one_pixel}), "bmp: unsupported bit depth 2"},
      {"run-length pixels", build_bmp({.bits = 8, .compression = 1, .palette = palette_of({{0, 0, 0}}), .pixels = one_pixel}),
       "bmp: unsupported compression 1"},
      {"bit fields on 24 bits", build_bmp({.compression = 3, .masks = {1, 2, 4}, .pixels = one_pixel}),
       "bmp: bit fields need 16 or 32 bits per pixel"},
      {"negative width", build_bmp({.width = -1, .pixels = one_pixel}), "bmp: negative width"},
      {"smallest height", build_bmp({.height = INT32_MIN, .pixels = one_pixel}), "bmp: invalid height"},
      {"pixels cut short", truncated, "bmp: pixel data is truncated"},
      {"size far beyond the bytes", build_bmp({.width = 10'000, .height = 10'000, .pixels = one_pixel}),
       "bmp: pixel data is truncated"},
      {"size beyond the pixel limit", build_bmp({.width = INT32_MAX, .height = INT32_MAX, .pixels = one_pixel}),
       "bmp: image of 2147483647 x 2147483647 pixels exceeds the limit of 100000000 pixels"},
      {"pixel offset past the end", build_bmp({.pixels = one_pixel, .pixel_offset = 1000}), "bmp: invalid pixel data offset"},
      {"pixel offset inside the header", build_bmp({.pixels = one_pixel, .pixel_offset = 20}), "bmp: invalid pixel data offset"},
      {"no colour table", build_bmp({.bits = 8, .pixels = one_pixel}), "bmp: missing colour table"},
      {"masks cut off", build_bmp({.bits = 32, .compression = 3, .pixel_offset = 54}), "bmp: truncated colour masks"},
      {"header cut off", cut_header, "bmp: truncated header"},
      {"signature only", Bytes{'B', 'M', 0, 0}, "bmp: truncated header"},
      {"not a bmp", Bytes{'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "bmp: not a BMP signature"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto decoded = decode_bmp(c.bytes);
    ASSERT_FALSE(decoded.has_value());
    EXPECT_EQ(decoded.error().message, c.message);
  }
}

}  // namespace
}  // namespace vantrell::image
