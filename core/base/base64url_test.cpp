#include "core/base/base64url.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

TEST(Base64Url, RoundTripsTheRfcVectorsWithoutPadding) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},        {"f", "Zg"},         {"fo", "Zm8"},          {"foo", "Zm9v"},
      {"foob", "Zm9vYg"}, {"fooba", "Zm9vYmE"}, {"foobar", "Zm9vYmFy"}, {"{}", "e30"},
      {"\xfb\xff", "-_8"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(base64url_encode(plain), encoded);
    EXPECT_EQ(base64url_decode(encoded), std::string(plain)) << encoded;
  }
}

TEST(Base64Url, RefusesPaddingForeignCharactersAndLeftoverBits) {
  for (std::string_view bad : {"Zg==", "Zm8=", "Zm+v", "Zm/v", "Z", "Zh", "Zm9", "e31", "Zm 9"}) {
    EXPECT_FALSE(base64url_decode(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace vantrell
