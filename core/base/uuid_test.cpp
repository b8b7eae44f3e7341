#include "core/base/uuid.h"

#include <set>

#include <gtest/gtest.h>

namespace vantrell {
namespace {

TEST(Uuid, IsThirtyTwoLowerHexDigitsOfVersionFourAndVariantTen) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string id = new_uuid_v4_hex();
    ASSERT_EQ(id.size(), 32u) << id;
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    EXPECT_EQ(id[12], '4') << id;
    EXPECT_NE(std::string_view("89ab").find(id[16]), std::string_view::npos) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 200u);
}

TEST(Uuid, HyphenatedFormIsEightFourFourFourTwelve) {
  const std::string id = new_uuid_v4_hyphenated();
  ASSERT_EQ(id.size(), 36u) << id;
  for (std::size_t at : {8u, 13u, 18u, 23u}) EXPECT_EQ(id[at], '-') << id;
  EXPECT_EQ(id[14], '4') << id;
}

TEST(Uuid, SetsVersionAndVariantOverAnyRandomBytes) {
  const RandomSource all_ones = [](std::span<std::uint8_t> out) {
    for (auto& b : out) b = 0xFF;
    return Status{};
  };
  EXPECT_EQ(new_uuid_v4_hex(all_ones), "ffffffffffff4fffbfffffffffffffff");
}

TEST(UuidDeathTest, AFailingRandomSourceEndsTheProcessWithItsError) {
  const RandomSource broken = [](std::span<std::uint8_t>) -> Status {
    return fail(Error::io("Function not implemented (os error 38)"));
  };
  EXPECT_DEATH(new_uuid_v4_hex(broken),
               "could not retrieve random bytes for uuid: Function not implemented \\(os error 38\\)");
}

}  // namespace
}  // namespace vantrell
