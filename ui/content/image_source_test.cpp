#include "ui/content/image_source.h"

#include <gtest/gtest.h>

namespace vantrell::ui {
namespace {

TEST(ImageSources, Classification) {
  EXPECT_TRUE(std::holds_alternative<EmptySource>(parse_image_source("  ")));
  EXPECT_TRUE(std::holds_alternative<InvalidSource>(parse_image_source("a\x01" "b")));
  EXPECT_TRUE(std::holds_alternative<InvalidSource>(parse_image_source("a\xC2\x85" "b")));
  EXPECT_TRUE(std::holds_alternative<FileSource>(parse_image_source("FILE:///C:/a.png")));
  EXPECT_TRUE(std::holds_alternative<OtherSource>(parse_image_source("https://x.test/a.png")));
  auto data = parse_image_source(" DATA:Image/PNG;Base64,AAAA ");
  ASSERT_TRUE(std::holds_alternative<DataUrlSource>(data));
  EXPECT_EQ(std::get<DataUrlSource>(data).media_type, "image/png;base64");
  EXPECT_EQ(std::get<DataUrlSource>(data).payload, "AAAA");
}

TEST(ImageSources, DataUrlImages) {
  struct Case {
    std::string text;
    std::optional<std::string> bytes;
  } cases[] = {
      {"data:image/png;base64,aGk=", "hi"},
      {"data:image/gif;charset=x;base64,aG k=", "hi"},
      {"data:image/jpeg,%68%69", "hi"},
      {"data:image/svg+xml;base64,aGk=", std::nullopt},
      {"data:text/plain,hi", std::nullopt},
      {"data:image/png;base64,", std::nullopt},
      {"data:image/png;base64,a", std::nullopt},
      {"data:image/png;base64,a!==", std::nullopt},
      {"https://x.test/a.png", std::nullopt},
  };
  for (const auto& c : cases) {
    auto image = decode_data_url_image(parse_image_source(c.text));
    ASSERT_EQ(image.has_value(), c.bytes.has_value()) << c.text;
    if (image) {
      EXPECT_EQ(std::string(image->bytes.begin(), image->bytes.end()), *c.bytes) << c.text;
    }
  }
  std::string huge = "data:image/png;base64," + std::string(kDataUrlImageMaxBytes, 'A');
  EXPECT_FALSE(decode_data_url_image(parse_image_source(huge)));
}

}  // namespace
}  // namespace vantrell::ui
