#include "ui/framework/encoded_image_frames.h"

#include <gtest/gtest.h>

#include "core/image/testing/image_fixtures.h"
#include "ui/framework/image_cache.h"

namespace vantrell::ui {
namespace {

using image::testing::GifFrame;
using std::chrono::milliseconds;

std::shared_ptr<const EncodedImage> gif(int frames, int side) {
  std::vector<GifFrame> list;
  for (int i = 0; i < frames; ++i) {
    list.push_back(GifFrame{0, 0, side, side,
                            std::vector<std::uint8_t>(static_cast<std::size_t>(side * side),
                                                      static_cast<std::uint8_t>(i % 3))});
  }
  return make_encoded_image(EncodedFormat::Gif,
                            image::testing::encode_gif(side, side, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, list));
}

TEST(EncodedImageFrames, AnimatedGifKeepsEveryFrame) {
  auto frames = decode_image_frames(*gif(3, 2));
  ASSERT_TRUE(frames);
  ASSERT_EQ(frames->frames.size(), 3u);
  EXPECT_TRUE(frames->animated());
  EXPECT_EQ(frames->frames[1].pixelColor(0, 0), QColor(0, 255, 0));
  EXPECT_EQ(frames->frames[2].pixelColor(1, 1), QColor(0, 0, 255));
  EXPECT_EQ(frames->duration, milliseconds(300));  // no delays written: 100 ms each
  EXPECT_EQ(frame_at(*frames, milliseconds(0)), 0u);
  EXPECT_EQ(frame_at(*frames, milliseconds(150)), 1u);
  EXPECT_EQ(frame_at(*frames, milliseconds(299)), 2u);
  EXPECT_EQ(frame_at(*frames, milliseconds(300)), 0u);
}

TEST(EncodedImageFrames, AnimationsOverTheCapsAreRefused) {
  EXPECT_TRUE(decode_image_frames(*gif(2048, 1)));
  EXPECT_FALSE(decode_image_frames(*gif(2049, 1)));
  // 512 x 512 frames take 1 MiB each: 16 fit, 17 do not.
  EXPECT_TRUE(decode_image_frames(*gif(16, 512)));
  EXPECT_FALSE(decode_image_frames(*gif(17, 512)));
}

TEST(EncodedImageFrames, WebpAnimationStillsAndSvg) {
  auto red = image::testing::solid_image(3, 2, {255, 0, 0, 255});
  auto blue = image::testing::solid_image(3, 2, {0, 0, 255, 255});
  auto webp = decode_image_frames(
      *make_encoded_image(EncodedFormat::WebP, image::testing::encode_webp_animation({red, blue})));
  ASSERT_TRUE(webp);
  ASSERT_EQ(webp->frames.size(), 2u);
  EXPECT_EQ(webp->delays[0], milliseconds(100));
  EXPECT_EQ(webp->frames[1].pixelColor(2, 1).blue(), 255);

  auto still = decode_image_frames(*make_encoded_image(EncodedFormat::Bmp, image::testing::encode_bmp(red)));
  ASSERT_TRUE(still);
  EXPECT_FALSE(still->animated());
  EXPECT_EQ(still->frames[0].size(), QSize(3, 2));

  std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="4"><rect width="8" height="4" fill="#00ff00"/></svg>)";
  auto vector = decode_image_frames(*make_encoded_image(EncodedFormat::Svg, {svg.begin(), svg.end()}));
  ASSERT_TRUE(vector);
  EXPECT_EQ(vector->frames[0].size(), QSize(8, 4));

  for (auto format : {EncodedFormat::Png, EncodedFormat::Gif, EncodedFormat::WebP, EncodedFormat::Svg}) {
    EXPECT_FALSE(decode_image_frames(*make_encoded_image(format, {'x', 'y', 'z'})));
  }
  auto truncated = gif(2, 4)->bytes;
  truncated.resize(truncated.size() - 3);
  EXPECT_FALSE(decode_image_frames(*make_encoded_image(EncodedFormat::Gif, truncated)));
}

TEST(EncodedImageFrames, CacheAdvancesOnTheClockAndDropsById) {
  ImageCache cache;
  auto picture = gif(3, 1);
  SteadyTime start{};
  bool animated = false;
  EXPECT_EQ(cache.encoded(picture, start, &animated).pixelColor(0, 0), QColor(255, 0, 0));
  EXPECT_TRUE(animated);
  EXPECT_EQ(cache.encoded(picture, start + milliseconds(120)).pixelColor(0, 0), QColor(0, 255, 0));
  EXPECT_TRUE(cache.holds(picture->id));
  cache.drop_image(picture->id);
  EXPECT_FALSE(cache.holds(picture->id));
  // Decoded again, the animation starts over.
  EXPECT_EQ(cache.encoded(picture, start + milliseconds(120)).pixelColor(0, 0), QColor(255, 0, 0));

  auto broken = make_encoded_image(EncodedFormat::Png, {1, 2, 3});
  EXPECT_TRUE(cache.encoded(broken, start).isNull());
  EXPECT_FALSE(cache.holds(broken->id));
  EXPECT_NE(make_encoded_image(EncodedFormat::Png, {})->id, broken->id);
}

TEST(EncodedImageFrames, SniffsFormats) {
  auto sniff = [](std::string_view text) {
    return sniff_encoded_format(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  };
  EXPECT_EQ(sniff("GIF89a..."), EncodedFormat::Gif);
  EXPECT_EQ(sniff("\xEF\xBB\xBF  <svg>"), EncodedFormat::Svg);
  EXPECT_EQ(sniff(std::string_view("MM\0*", 4)), EncodedFormat::Tiff);
  EXPECT_EQ(sniff("hello"), std::nullopt);
}

}  // namespace
}  // namespace vantrell::ui
