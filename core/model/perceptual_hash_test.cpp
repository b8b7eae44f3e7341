#include "core/model/perceptual_hash.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/image/png_encode.h"
#include "core/image/testing/image_fixtures.h"

namespace vantrell {
namespace {

namespace fixtures = image::testing;
using Bytes = std::vector<std::uint8_t>;
using Rgba = std::array<std::uint8_t, 4>;

std::string repeat(const std::string& row, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += row;
  return out;
}

Bytes png_of(const image::RgbaImage& picture) { return image::encode_png(picture).value(); }

TEST(PerceptualHash, FlatEmptyAndUndecodablePictures) {
  const std::string zeros(64, '0');
  struct Case {
    const char* name;
    Bytes bytes;
    std::optional<std::string> expected;
  };
  // A BMP whose header says width 0: it decodes, to an empty picture.
  Bytes zero_width = fixtures::encode_bmp(fixtures::solid_image(1, 3, {9, 9, 9, 255}));
  zero_width[18] = 0;
  const std::string text = "plain text, not a picture";
  Bytes truncated = png_of(fixtures::pattern_image(20, 20));
  truncated.resize(truncated.size() / 2);
  const Case cases[] = {
      {"flat 8 x 8", png_of(fixtures::solid_image(8, 8, {120, 30, 200, 255})), zeros},
      {"flat, resized", png_of(fixtures::solid_image(101, 37, {250, 250, 250, 255})), zeros},
      {"flat, enlarged", fixtures::encode_bmp(fixtures::solid_image(3, 2, {1, 2, 3, 255})), zeros},
      {"zero width", zero_width, std::nullopt},
      {"undecodable", Bytes(text.begin(), text.end()), std::nullopt},
      {"truncated", truncated, std::nullopt},
      {"no bytes", Bytes{}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(image_perceptual_hash(c.bytes), c.expected);
  }
  EXPECT_EQ(perceptual_hash_of_pixels(image::RgbaImage{.width = 0, .height = 5, .pixels = {}}), std::nullopt);
  EXPECT_EQ(perceptual_hash_of_pixels(image::RgbaImage{.width = 5, .height = 0, .pixels = {}}), std::nullopt);
}

TEST(PerceptualHash, SameBitsForPngBmpAndLosslessWebp) {
  const image::RgbaImage picture = fixtures::make_image(64, 48, [](std::uint32_t x, std::uint32_t y) {
    const auto v = static_cast<std::uint8_t>((x * x + 3 * y) % 256);
    return Rgba{v, static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(x * 4), 255};
  });
  const auto expected = perceptual_hash_of_pixels(picture);
  ASSERT_TRUE(expected.has_value());
  EXPECT_NE(*expected, std::string(64, '0'));
  EXPECT_EQ(image_perceptual_hash(png_of(picture)), expected);
  EXPECT_EQ(image_perceptual_hash(fixtures::encode_bmp(picture)), expected);
  EXPECT_EQ(image_perceptual_hash(fixtures::encode_bmp(picture, {.with_alpha = true, .top_down = true})), expected);
  EXPECT_EQ(image_perceptual_hash(fixtures::encode_webp_lossless(picture)), expected);
  EXPECT_EQ(image_perceptual_hash(fixtures::encode_tiff(picture)), expected);
}

TEST(PerceptualHash, BitsFollowTheShrunkPicture) {
  // Left half black, right half white: the filter blurs the edge into 32 and
  // 223, the mean is 127.
  const auto halves = fixtures::make_image(16, 16, [](std::uint32_t x, std::uint32_t) {
    return x < 8 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255};
  });
  EXPECT_EQ(perceptual_hash_of_pixels(halves), repeat("00001111", 8));
  const auto small = resize_to_8x8_triangle(halves);
  EXPECT_EQ(small.pixel(3, 0)[0], 32);
  EXPECT_EQ(small.pixel(4, 0)[0], 223);

  // Already 8 x 8: no filtering, a white quadrant stays sharp.
  const auto quadrant = fixtures::make_image(8, 8, [](std::uint32_t x, std::uint32_t y) {
    return x < 4 && y < 4 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255};
  });
  EXPECT_EQ(perceptual_hash_of_pixels(quadrant), repeat("11110000", 4) + repeat("00000000", 4));

  // Alpha plays no part.
  const auto faded = fixtures::make_image(16, 16, [](std::uint32_t x, std::uint32_t y) {
    return Rgba{static_cast<std::uint8_t>(x < 8 ? 0 : 255), static_cast<std::uint8_t>(x < 8 ? 0 : 255),
                static_cast<std::uint8_t>(x < 8 ? 0 : 255), static_cast<std::uint8_t>(y * 16)};
  });
  EXPECT_EQ(perceptual_hash_of_pixels(faded), repeat("00001111", 8));
}

TEST(PerceptualHash, LumaIsIntegerAndTheMeanRoundsDown) {
  // Green 1 has luma 587 / 1000 = 0: all pixels are equal to the mean.
  const auto faint = fixtures::make_image(8, 8, [](std::uint32_t x, std::uint32_t) {
    return x % 2 == 0 ? Rgba{0, 1, 0, 255} : Rgba{0, 0, 0, 255};
  });
  EXPECT_EQ(perceptual_hash_of_pixels(faint), std::string(64, '0'));

  // Lumas 1 and 2 in equal numbers: the mean 1.5 becomes 1, so 2 is above it.
  const auto steps = fixtures::make_image(8, 8, [](std::uint32_t x, std::uint32_t) {
    return x < 4 ? Rgba{1, 1, 1, 255} : Rgba{2, 2, 2, 255};
  });
  EXPECT_EQ(perceptual_hash_of_pixels(steps), repeat("00001111", 8));
}

TEST(ResizeTo8x8Triangle, RoundsHalvesAwayFromZero) {
  // Two columns 0 and 4 spread over eight: the weights give 0, 0, 0.5, 1.5,
  // 2.5, 3.5, 4, 4, which round to 0, 0, 1, 2, 3, 4, 4, 4 (not to even).
  const auto two = fixtures::make_image(2, 1, [](std::uint32_t x, std::uint32_t) {
    const auto v = static_cast<std::uint8_t>(x * 4);
    return Rgba{v, v, v, 255};
  });
  const auto small = resize_to_8x8_triangle(two);
  ASSERT_EQ(small.width, 8u);
  ASSERT_EQ(small.height, 8u);
  const std::uint8_t expected[8] = {0, 0, 1, 2, 3, 4, 4, 4};
  for (std::uint32_t y = 0; y < 8; ++y) {
    for (std::uint32_t x = 0; x < 8; ++x) {
      EXPECT_EQ(small.pixel(x, y)[0], expected[x]) << x << "," << y;
      EXPECT_EQ(small.pixel(x, y)[3], 255);
    }
  }
}

TEST(ResizeTo8x8Triangle, VeryWidePictureShrinksToItsHalves) {
  // One row of 100,000 pixels: black on the left half, white on the right.
  const std::uint32_t width = 100'000;
  const auto wide = fixtures::make_image(width, 1, [&](std::uint32_t x, std::uint32_t) {
    return x < width / 2 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255};
  });
  EXPECT_EQ(perceptual_hash_of_pixels(wide), repeat("00001111", 8));
}

}  // namespace
}  // namespace vantrell
