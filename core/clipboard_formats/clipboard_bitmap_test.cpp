#include "core/clipboard_formats/clipboard_bitmap.h"

#include <gtest/gtest.h>

#include "core/image/image_decode.h"

namespace vantrell {
namespace {

using Bytes = std::vector<std::uint8_t>;

void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v), b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

struct Dib {
  std::uint32_t header = 40;
  std::int32_t width = 1;
  std::int32_t height = 1;
  std::uint16_t bits = 32;
  std::uint32_t compression = 0;
  std::uint32_t size_image = 0;
  std::uint32_t colors_used = 0;
  std::uint32_t alpha_mask = 0;
  bool masks_after = false;

  Bytes build(const Bytes& pixels) const {
    Bytes b(header + (masks_after ? 12 : 0), 0);
    put32(b, 0, header);
    put32(b, 4, static_cast<std::uint32_t>(width));
    put32(b, 8, static_cast<std::uint32_t>(height));
    put16(b, 12, 1);
    put16(b, 14, bits);
    put32(b, 16, compression);
    put32(b, 20, size_image);
    put32(b, 32, colors_used);
    if (header == 124 || masks_after) {
      put32(b, 40, 0x00FF0000), put32(b, 44, 0x0000FF00), put32(b, 48, 0x000000FF);
      if (header == 124) put32(b, 52, alpha_mask), put32(b, 56, 0x73524742);
    }
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
  }
};

image::RgbaImage decode(const std::optional<Bytes>& png) {
  EXPECT_TRUE(png.has_value());
  if (!png) return {};
  auto img = image::decode_image(*png);
  EXPECT_TRUE(img.has_value());
  return img ? *img : image::RgbaImage{};
}

TEST(ClipboardBitmap, TwentyFourBitBottomUpIsFlipped) {
  Dib d{.width = 3, .height = 2, .bits = 24};
  Bytes px(24, 0);
  px[0] = 0xFF;          // stored row 0 (bottom), first pixel blue
  px[12 + 2] = 0xFF;     // stored row 1 (top), first pixel red
  const auto img = decode(dib_to_rgba(d.build(px)));
  ASSERT_EQ(img.width, 3u);
  ASSERT_EQ(img.height, 2u);
  EXPECT_EQ(img.pixel(0, 0)[0], 0xFF);  // top row red
  EXPECT_EQ(img.pixel(0, 1)[2], 0xFF);  // bottom row blue
  EXPECT_EQ(img.pixel(0, 0)[3], 0xFF);
}

TEST(ClipboardBitmap, SixteenBitChannelsExpand) {
  Dib d{.width = 2, .height = 1, .bits = 16};
  Bytes px = {0x00, 0x7C, 0x00, 0x04};  // red 31; red 1
  const auto img = decode(dib_to_rgba(d.build(px)));
  EXPECT_EQ(img.pixel(0, 0)[0], 255);
  EXPECT_EQ(img.pixel(1, 0)[0], 8);
}

TEST(ClipboardBitmap, BitfieldsKeepAlphaAndPlainRgbDoesNot) {
  Bytes px = {1, 2, 3, 0x40};
  Dib fields{.compression = 3, .masks_after = true};
  EXPECT_EQ(decode(dib_to_rgba(fields.build(px))).pixel(0, 0)[3], 0x40);
  Dib plain{};
  EXPECT_EQ(decode(dib_to_rgba(plain.build(px))).pixel(0, 0)[3], 0xFF);
}

// Headers that lie about the block: every one is refused, none allocates
// from the lie.
TEST(ClipboardBitmap, LyingHeadersAreRefused) {
  const Bytes px(16, 0);
  struct Case {
    const char* name;
    Dib dib;
  };
  const Case cases[] = {
      {"8-bit", Dib{.bits = 8}},
      {"1-bit", Dib{.bits = 1}},
      {"width 8193", Dib{.width = 8193}},
      {"height INT_MIN", Dib{.height = INT32_MIN}},
      {"width negative", Dib{.width = -1}},
      {"rows past the block", Dib{.width = 8192, .height = 8192}},
      {"colour count past the block", Dib{.colors_used = 0xFFFFFFFF}},
      {"v5 alpha mask neither", Dib{.header = 124, .compression = 3, .alpha_mask = 0x00FF0000}},
      {"v5 image size lies", Dib{.header = 124, .width = 2, .height = 2, .compression = 3, .size_image = 99}},
      {"v5 height INT_MIN", Dib{.header = 124, .height = INT32_MIN, .compression = 3}},
      {"v5 colour count huge", Dib{.header = 124, .compression = 3, .colors_used = 0x40000000}},
  };
  for (const Case& c : cases) {
    const Bytes block = c.dib.build(px);
    EXPECT_FALSE(c.dib.header == 124 ? dibv5_to_rgba(block) : dib_to_rgba(block)) << c.name;
  }
  EXPECT_FALSE(dib_to_rgba(Bytes(39, 0)));
  EXPECT_FALSE(dibv5_to_rgba(Bytes(123, 0)));
}

TEST(ClipboardBitmap, V5ImageSizeZeroIsAcceptedAndLargestTopDownSideToo) {
  Dib v5{.header = 124, .width = 2, .height = -2, .compression = 3, .alpha_mask = 0xFF000000};
  Bytes px(16, 0x11);
  EXPECT_EQ(decode(dibv5_to_rgba(v5.build(px))).pixel(0, 0)[3], 0x11);
  Dib tall{.width = 8192, .height = -1};
  EXPECT_TRUE(dib_to_rgba(tall.build(Bytes(8192 * 4, 0))).has_value());
}

TEST(ClipboardBitmap, PixelBufferMustHoldEveryPixel) {
  EXPECT_FALSE(bitmap_pixels_to_png(Bytes(15, 0), 2, 2));
  EXPECT_TRUE(bitmap_pixels_to_png(Bytes(16, 0), 2, 2));
  EXPECT_FALSE(bitmap_pixels_to_png(Bytes(16, 0), 0x7FFFFFFF, 0x7FFFFFFF));
}

}  // namespace
}  // namespace vantrell
