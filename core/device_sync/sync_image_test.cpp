#include "core/device_sync/sync_image.h"

#include <gtest/gtest.h>

#include "core/image/png_encode.h"
#include "core/image/testing/image_fixtures.h"

namespace vantrell {
namespace {

namespace fixtures = image::testing;

TEST(SyncImage, StaticPngAndJpegWithTheirSize) {
  const auto png = *image::encode_png(fixtures::pattern_image(9, 4));
  auto inspected = inspect_sync_image(png);
  ASSERT_TRUE(inspected.has_value()) << inspected.error().message;
  EXPECT_EQ(*inspected, (SyncImage{"image/png", png.size(), 9, 4}));

  const auto jpeg = fixtures::encode_jpeg(fixtures::pattern_image(5, 3), {.progressive = true});
  inspected = inspect_sync_image(jpeg);
  ASSERT_TRUE(inspected.has_value()) << inspected.error().message;
  EXPECT_EQ(*inspected, (SyncImage{"image/jpeg", jpeg.size(), 5, 3}));
}

TEST(SyncImage, Refusals) {
  const auto webp = fixtures::encode_webp_lossless(fixtures::pattern_image(2, 2));
  EXPECT_EQ(inspect_sync_image(webp).error().message, "Only static PNG and JPEG images are supported.");
  const std::vector<std::uint8_t> unknown = {'h', 'e', 'l', 'l', 'o'};
  EXPECT_EQ(inspect_sync_image(unknown).error().message, "unsupported image format");
  const std::vector<std::uint8_t> too_big(33'554'433, 0);
  EXPECT_EQ(inspect_sync_image(too_big).error().message, "Image exceeds sync size limit.");

  auto jpeg = fixtures::encode_jpeg(fixtures::pattern_image(16, 16));
  jpeg.resize(jpeg.size() / 2);  // the header is intact, the picture is not
  auto broken = inspect_sync_image(jpeg);
  ASSERT_FALSE(broken.has_value());
  EXPECT_TRUE(broken.error().message.starts_with("Invalid image payload: jpeg: ")) << broken.error().message;
}

}  // namespace
}  // namespace vantrell
