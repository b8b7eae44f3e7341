#include "core/base/sha256.h"

#include <string>

#include <gtest/gtest.h>

#include "core/base/hex.h"

namespace vantrell {
namespace {

TEST(Sha256, KnownDigestsInLowerCaseHex) {
  struct Case {
    std::string input;
    const char* hex;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sha256_hex(c.input), c.hex);
    Sha256Hasher hasher;
    for (std::size_t at = 0; at < c.input.size(); at += 4099) {
      hasher.update(std::string_view(c.input).substr(at, 4099));
    }
    EXPECT_EQ(to_hex(hasher.finalize()), c.hex);
    // The hasher starts afresh after finalisation.
    EXPECT_EQ(to_hex(hasher.finalize()), sha256_hex(std::string_view("")));
  }
}

TEST(Hex, EncodesEveryByteAsTwoLowerCaseDigits) {
  const std::uint8_t bytes[] = {0x00, 0x0f, 0xa0, 0xff};
  EXPECT_EQ(to_hex(bytes), "000fa0ff");
  EXPECT_EQ(to_hex(std::string_view("\x01Z")), "015a");
  EXPECT_EQ(to_hex(std::string_view()), "");
}

}  // namespace
}  // namespace vantrell
