#include "platform/dropfiles.h"

#include <gtest/gtest.h>

#include "core/base/text.h"

namespace vantrell::platform {
namespace {

TEST(Dropfiles, NamesSurviveARoundTripInOrder) {
  const std::vector<std::string> paths{"C:\\Users\\tester\\a.txt", "D:\\数据\\图片.png", "\\\\server\\share\\x"};
  const auto block = encode_dropfiles(paths);
  // Header, the names with their NULs, one more NUL.
  std::size_t units = 1;
  for (const auto& p : paths) units += text::utf16_length(p) + 1;
  EXPECT_EQ(block.size(), 20 + units * 2);
  EXPECT_EQ(static_cast<int>(block[0]), 20);
  EXPECT_EQ(static_cast<int>(block[16]), 1);  // wide
  EXPECT_EQ(decode_dropfiles(block).value(), paths);

  EXPECT_EQ(drag_query_file(block, 0xFFFFFFFF, nullptr, 0), 3u);
  EXPECT_EQ(drag_query_file(block, 1, nullptr, 0), 12u);
  char16_t buffer[5];
  EXPECT_EQ(drag_query_file(block, 0, buffer, 5), 4u);  // cut to fit, NUL at the end
  EXPECT_EQ(std::u16string(buffer), u"C:\\U");
  EXPECT_EQ(drag_query_file(block, 3, buffer, 5), 0u);
}

TEST(Dropfiles, MalformedBlocksAreRefused) {
  std::vector<std::byte> short_block(12);
  EXPECT_FALSE(decode_dropfiles(short_block));
  auto block = encode_dropfiles(std::vector<std::string>{"C:\\a"});
  block[0] = std::byte{0xFF};  // list offset past the end
  EXPECT_FALSE(decode_dropfiles(block));
  EXPECT_EQ(drag_query_file(block, 0xFFFFFFFF, nullptr, 0), 0u);
  EXPECT_TRUE(decode_dropfiles(encode_dropfiles({})).value().empty());
}

TEST(Dropfiles, EightBitNamesAreRead) {
  std::vector<std::byte> block(20);
  block[0] = std::byte{20};
  for (char c : std::string("C:\\x.txt")) block.push_back(static_cast<std::byte>(c));
  block.push_back(std::byte{0});
  block.push_back(std::byte{0});
  EXPECT_EQ(decode_dropfiles(block).value(), std::vector<std::string>{"C:\\x.txt"});
}

}  // namespace
}  // namespace vantrell::platform
