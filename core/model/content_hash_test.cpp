#include "core/model/content_hash.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/base/blake3.h"

namespace vantrell {
namespace {

TEST(ContentHash, TextHashesPrefixAndBytes) {
  // "text:" and three letters: eight bytes.
  const std::string_view eight_bytes("text:abc", 8);
  EXPECT_EQ(content_hash_text("abc"), blake3_hex(eight_bytes));
  EXPECT_EQ(content_hash_text(""), blake3_hex(std::string_view("text:")));
  // Not normalised: a trailing line break changes the hash.
  EXPECT_NE(content_hash_text("abc"), content_hash_text("abc\n"));
  EXPECT_EQ(content_hash_text("abc").size(), 64u);
}

TEST(ContentHash, FilesHashPrefixAndZeroTerminatedPaths) {
  const std::vector<std::string> two = {"a", "b"};
  // "files:", then each letter and a zero byte: ten bytes.
  EXPECT_EQ(content_hash_files(two), blake3_hex(std::string_view("files:a\0b\0", 10)));
  EXPECT_EQ(content_hash_files({}), blake3_hex(std::string_view("files:")));
  // The order counts and paths are kept apart by the zero byte.
  const std::vector<std::string> reversed = {"b", "a"};
  const std::vector<std::string> joined = {"ab"};
  EXPECT_NE(content_hash_files(two), content_hash_files(reversed));
  EXPECT_NE(content_hash_files(two), content_hash_files(joined));
}

TEST(ContentHash, TextAndFilesDifferForTheSameContent) {
  const std::vector<std::string> one = {"a"};
  EXPECT_NE(content_hash_text("a"), content_hash_files(one));
}

}  // namespace
}  // namespace vantrell
