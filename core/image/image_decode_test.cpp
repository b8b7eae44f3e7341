#include "core/image/image_decode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <string>

#include "core/image/image_format.h"
#include "core/image/png_encode.h"
#include "core/image/testing/image_fixtures.h"

namespace vantrell::image {
namespace {

using testing::Bytes;
using ::testing::HasSubstr;
using ::testing::StartsWith;

Bytes png_of(const RgbaImage& image) {
  auto encoded = encode_png(image);
  EXPECT_TRUE(encoded.has_value());
  return encoded.value_or(Bytes{});
}

// Largest difference of any channel between two pictures of the same size.
int max_channel_difference(const RgbaImage& a, const RgbaImage& b) {
  int worst = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) worst = std::max(worst, std::abs(a.pixels[i] - b.pixels[i]));
  return worst;
}

void expect_same_pixels(const Result<RgbaImage>& decoded, const RgbaImage& expected) {
  ASSERT_TRUE(decoded.has_value()) << decoded.error().message;
  EXPECT_EQ(decoded->width, expected.width);
  EXPECT_EQ(decoded->height, expected.height);
  EXPECT_EQ(decoded->pixels, expected.pixels);
}

TEST(SniffImageFormat, RecognisesSignaturesOnly) {
  const RgbaImage tiny = testing::pattern_image(2, 2);
  EXPECT_EQ(sniff_image_format(png_of(tiny)), ImageFormat::Png);
  EXPECT_EQ(sniff_image_format(testing::encode_jpeg(tiny)), ImageFormat::Jpeg);
  EXPECT_EQ(sniff_image_format(testing::encode_gif(2, 2, {{0, 0, 0}}, {{0, 0, 2, 2, Bytes(4, 0)}})), ImageFormat::Gif);
  EXPECT_EQ(sniff_image_format(testing::encode_webp_lossless(tiny)), ImageFormat::WebP);
  EXPECT_EQ(sniff_image_format(testing::encode_tiff(tiny)), ImageFormat::Tiff);
  EXPECT_EQ(sniff_image_format(testing::encode_bmp(tiny)), ImageFormat::Bmp);
  const Bytes big_tiff_motorola = {'M', 'M', 0, 43, 0, 8, 0, 0};
  EXPECT_EQ(sniff_image_format(big_tiff_motorola), ImageFormat::Tiff);

  const Bytes riff_not_webp = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  EXPECT_EQ(sniff_image_format(riff_not_webp), std::nullopt);
  EXPECT_EQ(sniff_image_format(Bytes{0x89, 'P', 'N', 'G'}), std::nullopt);  // cut signature
  EXPECT_EQ(sniff_image_format(Bytes{}), std::nullopt);
  const std::string text = "hello";
  EXPECT_EQ(sniff_image_format(Bytes(text.begin(), text.end())), std::nullopt);
}

TEST(DecodeImage, UnknownBytesAreRefused) {
  const std::string text = "not a picture";
  auto decoded = decode_image(Bytes(text.begin(), text.end()));
  ASSERT_FALSE(decoded.has_value());
  EXPECT_EQ(decoded.error().message, "unsupported image format");
  EXPECT_FALSE(decode_image(Bytes{}).has_value());
}

TEST(DecodeImage, LosslessFormatsGiveTheEncodedPixels) {
  const RgbaImage opaque = testing::pattern_image(13, 7);
  // Alpha from 1 to 255: lossless WebP may rewrite the colour of fully
  // transparent pixels.
  const RgbaImage translucent = testing::make_image(13, 7, [](std::uint32_t x, std::uint32_t y) {
    return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(x * 19), static_cast<std::uint8_t>(y * 31), 200,
                                       static_cast<std::uint8_t>(1 + (x * 7 + y * 13) % 255)};
  });
  struct Case {
    const char* name;
    Bytes bytes;
    const RgbaImage* expected;
  };
  const Case cases[] = {
      {"png", png_of(opaque), &opaque},
      {"png with alpha", png_of(translucent), &translucent},
      {"bmp bottom-up", testing::encode_bmp(opaque), &opaque},
      {"bmp top-down", testing::encode_bmp(opaque, {.top_down = true}), &opaque},
      {"bmp with alpha", testing::encode_bmp(translucent, {.with_alpha = true}), &translucent},
      {"webp lossless", testing::encode_webp_lossless(opaque), &opaque},
      {"webp lossless with alpha", testing::encode_webp_lossless(translucent), &translucent},
      {"tiff", testing::encode_tiff(opaque), &opaque},
      {"tiff lzw", testing::encode_tiff(opaque, {.compressed = true}), &opaque},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_same_pixels(decode_image(c.bytes), *c.expected);
  }
}

TEST(DecodeImage, TiffAlphaComesBackStraight) {
  const RgbaImage image = testing::make_image(4, 4, [](std::uint32_t x, std::uint32_t y) {
    return std::array<std::uint8_t, 4>{200, 100, 50, static_cast<std::uint8_t>(60 + x * 40 + y * 10)};
  });
  auto decoded = decode_tiff(testing::encode_tiff(image, {.with_alpha = true}));
  ASSERT_TRUE(decoded.has_value()) << decoded.error().message;
  EXPECT_EQ(decoded->pixel(0, 0)[3], 60);
  // Premultiplying and undoing it loses a little at low alpha, never more.
  EXPECT_LE(max_channel_difference(*decoded, image), 2);
}

TEST(DecodeImage, TiffGivesTheFirstPage) {
  const RgbaImage first = testing::solid_image(3, 2, {10, 20, 30, 255});
  const RgbaImage second = testing::solid_image(5, 5, {200, 0, 0, 255});
  expect_same_pixels(decode_tiff(testing::encode_tiff_pages(first, second)), first);
}

TEST(DecodePng, ConvertsEveryLayoutToRgba) {
  using testing::PngLayout;
  struct Case {
    const char* name;
    PngLayout layout;
    std::vector<std::uint8_t> expected;  // RGBA of the first row
  };
  const Case cases[] = {
      {"grey", {.width = 2, .height = 1, .bit_depth = 8, .colour_type = 0, .rows = {{0, 200}}},
       {0, 0, 0, 255, 200, 200, 200, 255}},
      {"grey 1-bit", {.width = 3, .height = 1, .bit_depth = 1, .colour_type = 0, .rows = {{0b10100000}}},
       {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
      {"grey with tRNS", {.width = 2, .height = 1, .bit_depth = 8, .colour_type = 0, .rows = {{7, 9}}, .transparency = {0, 7}},
       {7, 7, 7, 0, 9, 9, 9, 255}},
      {"grey and alpha", {.width = 1, .height = 1, .bit_depth = 8, .colour_type = 4, .rows = {{90, 30}}},
       {90, 90, 90, 30}},
      {"rgb with tRNS",
       {.width = 2, .height = 1, .bit_depth = 8, .colour_type = 2, .rows = {{1, 2, 3, 4, 5, 6}}, .transparency = {0, 4, 0, 5, 0, 6}},
       {1, 2, 3, 255, 4, 5, 6, 0}},
      {"palette with tRNS",
       {.width = 3, .height = 1, .bit_depth = 8, .colour_type = 3, .rows = {{0, 1, 2}},
        .palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, .transparency = {128}},
       {255, 0, 0, 128, 0, 255, 0, 255, 0, 0, 255, 255}},
      {"palette 2-bit",
       {.width = 2, .height = 1, .bit_depth = 2, .colour_type = 3, .rows = {{0b11010000}}, .palette = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}}},
       {4, 4, 4, 255, 2, 2, 2, 255}},
      // 16-bit samples are scaled with rounding: 0x807F is 32895 / 257 = 127.996.
      {"rgb 16-bit", {.width = 1, .height = 1, .bit_depth = 16, .colour_type = 2, .rows = {{0xFF, 0xFF, 0x80, 0x7F, 0x00, 0x80}}},
       {255, 128, 0, 255}},
      {"gamma is not applied",
       {.width = 1, .height = 1, .bit_depth = 8, .colour_type = 2, .rows = {{100, 150, 200}}, .gamma = 1.0},
       {100, 150, 200, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto decoded = decode_png(testing::encode_png_layout(c.layout));
    ASSERT_TRUE(decoded.has_value()) << decoded.error().message;
    EXPECT_EQ(decoded->width, c.layout.width);
    EXPECT_EQ(std::vector<std::uint8_t>(decoded->pixels.begin(), decoded->pixels.begin() + c.layout.width * 4), c.expected);
  }
}

TEST(DecodePng, InterlacedPictureMatchesItsPixels) {
  const RgbaImage image = testing::pattern_image(11, 9);
  testing::PngLayout layout{.width = 11, .height = 9, .bit_depth = 8, .colour_type = 6, .interlace = true};
  for (std::uint32_t y = 0; y < image.height; ++y) {
    layout.rows.emplace_back(image.pixel(0, y), image.pixel(0, y) + image.width * 4);
  }
  expect_same_pixels(decode_png(testing::encode_png_layout(layout)), image);
}

// Rewrites the IHDR size of a PNG (with a valid CRC), so that the header
// claims far more pixels than the data holds.
Bytes png_claiming_size(std::uint32_t width, std::uint32_t height) {
  Bytes bytes = png_of(testing::solid_image(1, 1, {1, 2, 3, 255}));
  auto put_be = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
  };
  put_be(16, width);
  put_be(20, height);
  put_be(29, static_cast<std::uint32_t>(crc32(0, bytes.data() + 12, 17)));
  return bytes;
}

TEST(DecodeImage, LimitsRefuseBeforeAllocating) {
  auto huge = decode_png(png_claiming_size(100'000, 100'000));
  ASSERT_FALSE(huge.has_value());
  EXPECT_THAT(huge.error().message, StartsWith("png: image of 100000 x 100000 pixels exceeds the limit"));

  const RgbaImage image = testing::pattern_image(20, 10);
  const DecodeLimits few_pixels{.max_pixels = 199, .max_bytes = DecodeLimits::kDefaultMaxBytes};
  const DecodeLimits little_memory{.max_pixels = DecodeLimits::kDefaultMaxPixels, .max_bytes = 799};
  const Bytes encoded[] = {png_of(image),
                           testing::encode_jpeg(image),
                           testing::encode_gif(20, 10, {{0, 0, 0}}, {{0, 0, 20, 10, Bytes(200, 0)}}),
                           testing::encode_webp_lossless(image),
                           testing::encode_tiff(image),
                           testing::encode_bmp(image)};
  for (const Bytes& bytes : encoded) {
    SCOPED_TRACE(std::string(image_format_name(*sniff_image_format(bytes))));
    auto refused = decode_image(bytes, few_pixels);
    ASSERT_FALSE(refused.has_value());
    EXPECT_THAT(refused.error().message, HasSubstr("20 x 10 pixels exceeds the limit of 199 pixels"));
    auto no_memory = decode_image(bytes, little_memory);
    ASSERT_FALSE(no_memory.has_value());
    EXPECT_THAT(no_memory.error().message, HasSubstr("would need more than 799 bytes"));
    EXPECT_TRUE(decode_image(bytes, {.max_pixels = 200, .max_bytes = 4000}).has_value());
  }
}

TEST(DecodeImage, PngAllocationLimitOfTheIdentityCheckWorks) {
  // 320,000,000 bytes and no pixel cap: 80 million pixels pass, one more
  // row of 10,000 does not.
  const DecodeLimits identity{.max_pixels = UINT64_MAX, .max_bytes = 320'000'000};
  auto refused = decode_png(png_claiming_size(10'000, 8'001), identity);
  ASSERT_FALSE(refused.has_value());
  EXPECT_THAT(refused.error().message, HasSubstr("would need more than 320000000 bytes"));
}

TEST(DecodeImage, CorruptAndTruncatedInputIsRefused) {
  const RgbaImage image = testing::pattern_image(40, 30);
  struct Case {
    const char* name;
    Bytes bytes;
  };
  std::vector<Case> cases = {
      {"png", png_of(image)},
      {"jpeg", testing::encode_jpeg(image)},
      {"progressive jpeg", testing::encode_jpeg(image, {.progressive = true})},
      {"gif", testing::encode_gif(40, 30, {{0, 0, 0}, {255, 255, 255}}, {{0, 0, 40, 30, Bytes(1200, 1)}})},
      {"webp lossless", testing::encode_webp_lossless(image)},
      {"webp lossy", testing::encode_webp_lossy(image)},
      {"webp animation", testing::encode_webp_animation({image, testing::solid_image(40, 30, {9, 9, 9, 255})})},
      {"tiff", testing::encode_tiff(image)},
      {"bmp", testing::encode_bmp(image)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(decode_image(c.bytes).has_value());
    const std::string name(image_format_name(*sniff_image_format(c.bytes)));
    for (std::size_t keep : {c.bytes.size() / 2, c.bytes.size() * 9 / 10, std::size_t{12}}) {
      SCOPED_TRACE(keep);
      auto truncated = decode_image(std::span(c.bytes).first(keep));
      ASSERT_FALSE(truncated.has_value());
      EXPECT_THAT(truncated.error().message, StartsWith(name + ": "));
    }
  }

  // Damage inside the compressed data: the formats with checksums or strict
  // codes refuse it (BMP and uncompressed TIFF have neither and just show
  // other pixels).
  for (std::size_t i : {0, 1, 3, 4}) {
    Bytes damaged = cases[i].bytes;
    SCOPED_TRACE(cases[i].name);
    for (std::size_t at = damaged.size() / 3; at < damaged.size() * 2 / 3; at += 7) damaged[at] ^= 0x5A;
    EXPECT_FALSE(decode_image(damaged).has_value());
  }
}

TEST(DecodeJpeg, DecodesColourGreyAndCmyk) {
  const RgbaImage flat = testing::solid_image(16, 16, {200, 120, 40, 255});
  for (bool progressive : {false, true}) {
    auto decoded = decode_jpeg(testing::encode_jpeg(flat, {.quality = 95, .progressive = progressive}));
    ASSERT_TRUE(decoded.has_value()) << decoded.error().message;
    EXPECT_LE(max_channel_difference(*decoded, flat), 3);
  }

  auto grey = decode_jpeg(testing::encode_jpeg(testing::solid_image(8, 8, {90, 0, 0, 255}), {.colour = testing::JpegColour::Grey}));
  ASSERT_TRUE(grey.has_value()) << grey.error().message;
  EXPECT_EQ(grey->pixel(3, 3)[0], grey->pixel(3, 3)[1]);
  EXPECT_EQ(grey->pixel(3, 3)[0], grey->pixel(3, 3)[2]);
  EXPECT_NEAR(grey->pixel(3, 3)[0], 90, 2);
  EXPECT_EQ(grey->pixel(3, 3)[3], 255);

  auto cmyk = decode_jpeg(testing::encode_jpeg(flat, {.quality = 95, .colour = testing::JpegColour::Cmyk}));
  ASSERT_TRUE(cmyk.has_value()) << cmyk.error().message;
  EXPECT_LE(max_channel_difference(*cmyk, flat), 3);
}

TEST(DecodeGif, FirstFrameOnTheLogicalScreen) {
  const std::vector<std::array<std::uint8_t, 3>> palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  // A 3 x 2 frame at (1, 1) on a 5 x 4 screen, index 2 transparent; a second
  // frame that must be ignored.
  testing::GifFrame first{.left = 1, .top = 1, .width = 3, .height = 2, .indices = {0, 1, 2, 1, 0, 1}, .transparent_index = 2};
  testing::GifFrame second{.left = 0, .top = 0, .width = 5, .height = 4, .indices = Bytes(20, 1)};
  auto decoded = decode_gif(testing::encode_gif(5, 4, palette, {first, second}));
  ASSERT_TRUE(decoded.has_value()) << decoded.error().message;
  ASSERT_EQ(decoded->width, 5u);
  ASSERT_EQ(decoded->height, 4u);
  auto at = [&](std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = decoded->pixel(x, y);
    return std::array<std::uint8_t, 4>{p[0], p[1], p[2], p[3]};
  };
  using Px = std::array<std::uint8_t, 4>;
  EXPECT_EQ(at(0, 0), (Px{0, 0, 0, 0}));  // outside the frame
  EXPECT_EQ(at(1, 1), (Px{255, 0, 0, 255}));
  EXPECT_EQ(at(2, 1), (Px{0, 255, 0, 255}));
  EXPECT_EQ(at(3, 1), (Px{0, 0, 0, 0}));  // transparent index
  EXPECT_EQ(at(1, 2), (Px{0, 255, 0, 255}));
  EXPECT_EQ(at(4, 3), (Px{0, 0, 0, 0}));
}

TEST(DecodeGif, InterlacedRowsLandInPlace) {
  std::vector<std::array<std::uint8_t, 3>> palette;
  for (int i = 0; i < 16; ++i) palette.push_back({static_cast<std::uint8_t>(i * 16), 0, 0});
  testing::GifFrame frame{.left = 0, .top = 0, .width = 2, .height = 11, .interlace = true};
  for (std::uint8_t row = 0; row < 11; ++row) frame.indices.insert(frame.indices.end(), {row, row});
  auto decoded = decode_gif(testing::encode_gif(2, 11, palette, {frame}));
  ASSERT_TRUE(decoded.has_value()) << decoded.error().message;
  for (std::uint32_t y = 0; y < 11; ++y) EXPECT_EQ(decoded->pixel(1, y)[0], y * 16) << y;
}

TEST(DecodeWebp, AnimationGivesItsFirstFrame) {
  const RgbaImage first = testing::pattern_image(6, 5);
  const RgbaImage second = testing::solid_image(6, 5, {1, 2, 3, 255});
  expect_same_pixels(decode_webp(testing::encode_webp_animation({first, second})), first);
}

TEST(DecodeWebp, LossyPictureDecodes) {
  const RgbaImage flat = testing::solid_image(32, 32, {30, 160, 220, 255});
  auto decoded = decode_webp(testing::encode_webp_lossy(flat, 95));
  ASSERT_TRUE(decoded.has_value()) << decoded.error().message;
  EXPECT_LE(max_channel_difference(*decoded, flat), 4);
}

TEST(EncodePng, RefusesEmptyOrMismatchedPictures) {
  EXPECT_FALSE(encode_png(RgbaImage{}).has_value());
  RgbaImage wrong = testing::solid_image(2, 2, {0, 0, 0, 255});
  wrong.pixels.pop_back();
  EXPECT_FALSE(encode_png(wrong).has_value());
}

}  // namespace
}  // namespace vantrell::image
