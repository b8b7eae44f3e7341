#include "ui/content/native_content_resources.h"

#include <gtest/gtest.h>

#include "core/image/testing/image_fixtures.h"
#include "core/storage_core/resources/resource_test_drive.h"
#include "ui/content/image_byte_measure.h"

namespace vantrell::ui {
namespace {

using image::testing::GifFrame;

std::vector<std::uint8_t> gif_with_frames(int frames, int width = 4, int height = 4) {
  std::vector<GifFrame> list;
  for (int i = 0; i < frames; ++i) {
    list.push_back(GifFrame{0, 0, width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height),
                                                                           static_cast<std::uint8_t>(i & 1))});
  }
  return image::testing::encode_gif(width, height, {{0, 0, 0}, {255, 255, 255}}, list);
}

SharedEncodedImage encoded(EncodedFormat format, std::string_view text) {
  return make_encoded_image(format, std::vector<std::uint8_t>(text.begin(), text.end()));
}

TEST(ImageByteMeasure, GifFramesAndLimits) {
  auto one = measure_gif(gif_with_frames(1));
  ASSERT_TRUE(one);
  EXPECT_EQ(one->bytes, 4u * 4 * 4 + 512);
  auto many = measure_gif(gif_with_frames(2048, 1, 1));
  ASSERT_TRUE(many);
  EXPECT_EQ(many->frames, 2048u);
  EXPECT_FALSE(measure_gif(gif_with_frames(2049, 1, 1)));
  // 64 x 64 frames cost 16,896 bytes each: 993 of them pass 16 MiB.
  EXPECT_TRUE(measure_gif(gif_with_frames(992, 64, 64)));
  EXPECT_FALSE(measure_gif(gif_with_frames(993, 64, 64)));
  auto bytes = gif_with_frames(2);
  EXPECT_FALSE(measure_gif(std::span(bytes).first(bytes.size() - 1)));
  EXPECT_FALSE(measure_gif(std::span(bytes).first(20)));
}

TEST(ImageByteMeasure, WebpStillAndAnimated) {
  auto still = image::testing::encode_webp_lossless(image::testing::solid_image(5, 3, {1, 2, 3, 255}));
  auto measure = measure_webp(still);
  ASSERT_TRUE(measure);
  EXPECT_FALSE(measure->animated);
  EXPECT_EQ(measure->bytes, 5u * 3 * 4);
  auto a = image::testing::solid_image(6, 2, {1, 2, 3, 255});
  auto b = image::testing::solid_image(6, 2, {200, 2, 3, 255});
  auto animated = measure_webp(image::testing::encode_webp_animation({a, b, a}));
  ASSERT_TRUE(animated);
  EXPECT_TRUE(animated->animated);
  EXPECT_EQ(animated->bytes, 3u * (6 * 2 * 4 + 512));
  std::string garbage = "RIFF\x04\0\0\0WEBP";
  EXPECT_FALSE(measure_webp(std::span(reinterpret_cast<const std::uint8_t*>(garbage.data()), garbage.size())));
}

TEST(ImageByteMeasure, SvgDeclaredSizes) {
  struct Case {
    std::string_view text;
    std::optional<std::uint64_t> bytes;
  } cases[] = {
      {R"(<svg width="10" height="+3">)", 120},
      {R"(<svg height="2" width="2"><rect width="900"/>)", 16},
      {R"(<svg width="10px" height="3">)", std::nullopt},
      {R"(<svg width="10">)", std::nullopt},
      {R"(<svg width="99999999999999999999" height="1">)", std::nullopt},
      {R"(<svg><rect width="1" height="1"/>)", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decoded_image_bytes(*encoded(EncodedFormat::Svg, c.text)), c.bytes) << c.text;
  }
}

TEST(DecodeImageToFit, ScalesStillsAndKeepsAnimations) {
  auto jpeg = image::testing::encode_jpeg(image::testing::pattern_image(400, 100));
  auto fitted = decode_image_to_fit(jpeg, 2048, 56);
  ASSERT_TRUE(fitted);
  EXPECT_EQ(fitted->image->format, EncodedFormat::Png);
  EXPECT_EQ(fitted->width, 224);
  EXPECT_EQ(fitted->height, 56);
  auto small = decode_image_to_fit(image::testing::encode_bmp(image::testing::pattern_image(3, 2)), 1024, 640);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->width, 3);  // never enlarged
  auto thin = decode_image_to_fit(image::testing::encode_bmp(image::testing::pattern_image(1000, 1)), 10, 10);
  ASSERT_TRUE(thin);
  EXPECT_EQ(thin->height, 1);

  auto gif = gif_with_frames(3);
  auto kept = decode_image_to_fit(gif, 1, 1);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->image->format, EncodedFormat::Gif);
  EXPECT_EQ(kept->image->bytes, gif);
  EXPECT_EQ(kept->width, 4);
  EXPECT_FALSE(decode_image_to_fit(gif_with_frames(2049, 1, 1), 10, 10));
  std::vector<std::uint8_t> junk = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
  EXPECT_FALSE(decode_image_to_fit(junk, 10, 10));
  EXPECT_FALSE(decode_image_to_fit(std::vector<std::uint8_t>{1, 2, 3}, 10, 10));
}

TEST(ContentResources, CostCountsSharedPicturesOnce) {
  NativeContentResources resources;
  auto svg = encoded(EncodedFormat::Svg, R"(<svg width="2" height="2">)");
  resources.icons["a"] = svg;
  resources.icons["b"] = svg;
  std::uint64_t keys = std::string("a").capacity() + std::string("b").capacity();
  EXPECT_EQ(resources_byte_cost(resources), 72 + keys + 2 * 96 + svg->bytes.size() + 64 + 2 * 16);
  EXPECT_EQ(collect_resource_images(resources).size(), 1u);
  resources.icons["c"] = encoded(EncodedFormat::Svg, "<svg>");
  EXPECT_EQ(resources_byte_cost(resources), UINT64_MAX);
}

TEST(ContentResources, TrimWalksInKeyOrderAndSkipsWhatDoesNotFit) {
  NativeContentResources resources;
  auto small = encoded(EncodedFormat::Svg, R"(<svg width="1" height="1">)");
  auto large = encoded(EncodedFormat::Svg, R"(<svg width="100" height="100">)");
  auto unknown = encoded(EncodedFormat::Svg, "<svg>");
  resources.images["a"] = ContentImage{large, nullptr, 1, 1};
  resources.images["b"] = ContentImage{unknown, nullptr, 1, 1};
  resources.images["c"] = ContentImage{small, nullptr, 1, 1};
  resources.icons["d"] = small;
  resources.file_states["e"] = FileProbe{};
  std::uint64_t small_cost = small->bytes.size() + 64 + 8;
  trim_resources_to_budget(resources, 72 + 2 * small_cost);
  EXPECT_FALSE(resources.images["a"]);
  EXPECT_FALSE(resources.images["b"]);
  EXPECT_TRUE(resources.images["c"]);
  EXPECT_TRUE(resources.icons["d"]);  // each entry pays for itself
  EXPECT_EQ(resources.images.size(), 3u);
  trim_resources_to_budget(resources, 71);
  EXPECT_TRUE(resources.images.empty() && resources.icons.empty() && resources.file_states.empty());
}

class LoadResources : public testing::ResourceDriveTest {};

TEST_F(LoadResources, StepIconsFallBackToTheListIcon) {
  std::vector<std::string> asked;
  auto list = encoded(EncodedFormat::Svg, R"(<svg width="1" height="1">)");
  ContentResourceSources sources;
  sources.resolve_icon = [&](std::string_view spec, std::string_view tint) -> SharedEncodedImage {
    asked.push_back(std::string(spec) + " " + std::string(tint));
    return spec == "fa:Light_ListOl" ? list : nullptr;
  };
  StepsContent steps;
  steps.steps.lines = {{"a", "", "broken", false}, {"b", "", "broken", false}, {"c", "", "fa:Light_ListOl", false}};
  auto resources = load_content_resources(sources, steps, "#FF0000");
  EXPECT_EQ(resources.icons.at("broken"), list);
  EXPECT_EQ(asked, (std::vector<std::string>{"broken #FF0000", "fa:Light_ListOl #FF0000", "fa:Light_ListOl #FF0000"}));
}

TEST_F(LoadResources, FilesProbePreviewAndSkipMissingOnes) {
  auto png = image::testing::encode_bmp(image::testing::pattern_image(2000, 100));
  write("C:\\pics\\wide.bmp", std::string(png.begin(), png.end()));
  write("C:\\pics\\bad.png", "not a picture");
  write("C:\\docs\\a.txt", "x");
  ContentResourceSources sources;
  sources.fs = &fs();
  int icons = 0;
  sources.file_icon = [&](std::string_view) {
    ++icons;
    return encoded(EncodedFormat::Svg, R"(<svg width="1" height="1">)");
  };
  ClipboardItemDto item;
  item.kind = ClipKind::FileClipItem;
  item.file_paths = {"C:\\pics\\wide.bmp", "C:\\pics\\bad.png", "C:\\docs\\a.txt", "C:\\docs\\gone.png"};
  auto content = native_content_for_item(item, false, "", {});
  auto resources = load_content_resources(sources, *content, "");
  EXPECT_EQ(resources.file_states.size(), 4u);
  EXPECT_EQ(resources.file_states.at("C:\\docs\\a.txt").size, 1u);
  EXPECT_TRUE(resources.file_states.at("C:\\docs\\gone.png").missing());
  EXPECT_EQ(icons, 3);
  ASSERT_TRUE(resources.images.at("C:\\pics\\wide.bmp"));
  EXPECT_EQ(resources.images.at("C:\\pics\\wide.bmp")->width, 1024);
  EXPECT_EQ(resources.images.at("C:\\pics\\wide.bmp")->height, 51);
  EXPECT_FALSE(resources.images.at("C:\\pics\\bad.png"));
  EXPECT_FALSE(resources.images.contains("C:\\docs\\gone.png"));
  EXPECT_LE(resources_byte_cost(resources), kContentResourceBudget);
}

}  // namespace
}  // namespace vantrell::ui
