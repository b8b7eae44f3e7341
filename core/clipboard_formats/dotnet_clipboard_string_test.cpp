#include "core/clipboard_formats/dotnet_clipboard_string.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes serialized(std::string_view text, std::int32_t string_id = 1, std::uint8_t end = 11) {
  Bytes b = {0x96, 0xA7, 0x9E, 0xFD, 0x13, 0x3B, 0x70, 0x43, 0xA6, 0x79, 0x56, 0x10, 0x6B, 0xB2, 0x88, 0xFB};
  const Bytes header = {0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0};
  b.insert(b.end(), header.begin(), header.end());
  b.push_back(6);
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(string_id >> (8 * i)));
  b.push_back(static_cast<std::uint8_t>(text.size()));
  b.insert(b.end(), text.begin(), text.end());
  b.push_back(end);
  return b;
}

Bytes bytes_of(std::string_view s) { return Bytes(s.begin(), s.end()); }

TEST(DotnetClipboardString, ReadsEachForm) {
  EXPECT_EQ(decode_dotnet_clipboard_string(serialized("{\"a\":1}")), "{\"a\":1}");
  EXPECT_EQ(decode_dotnet_clipboard_string(bytes_of("\xEF\xBB\xBFplain\0rest")), "plain");
  EXPECT_EQ(decode_dotnet_clipboard_string(Bytes{'h', 0, 'i', 0, 0, 0}), "hi");
  EXPECT_EQ(decode_dotnet_clipboard_string(Bytes{0xFF, 0xFE, 'o', 0, 'k', 0}), "ok");
}

TEST(DotnetClipboardString, MalformedGivesNone) {
  EXPECT_EQ(decode_dotnet_clipboard_string(Bytes{}), std::nullopt);
  EXPECT_EQ(decode_dotnet_clipboard_string(serialized("x", 2)), std::nullopt);
  EXPECT_EQ(decode_dotnet_clipboard_string(serialized("x", 1, 12)), std::nullopt);
  Bytes truncated = serialized("abcdef");
  truncated.resize(truncated.size() - 4);
  EXPECT_EQ(decode_dotnet_clipboard_string(truncated), std::nullopt);
  EXPECT_EQ(decode_dotnet_clipboard_string(bytes_of("\xC3(")), std::nullopt);
  EXPECT_EQ(decode_dotnet_clipboard_string(Bytes(kMaxClipboardBlockBytes + 1, 'a')), std::nullopt);
}

TEST(DotnetClipboardString, ActionObjectNeedsAnId) {
  const std::string item = R"({"Id":"11111111-2222-3333-4444-555555555555"})";
  EXPECT_EQ(read_action_drag_object(bytes_of(item)), item);
  EXPECT_EQ(read_action_drag_object(bytes_of("{}")), std::nullopt);
}

}  // namespace
}  // namespace vantrell
