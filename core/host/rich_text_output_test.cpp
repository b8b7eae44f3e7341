#include "core/host/rich_text_output.h"

#include <gtest/gtest.h>

#include "core/host/host_test_desktop.h"

namespace vantrell {
namespace {

constexpr std::string_view kRichText =
    R"(<QQRichEditFormat><Info version="1001"></Info><EditElement type="0"><![CDATA[hi there]]></EditElement></QQRichEditFormat>)";

class RichTextOutputTest : public testing::HostDesktopTest {};

TEST_F(RichTextOutputTest, PlainTextComesFromTheSavedDocument) {
  auto& fs = *sim_.desktop.fs;
  auto output = build_rich_text_output(fs, "C:\\Program Files\\QQ.exe", kRichText, "C:\\data", false);
  ASSERT_TRUE(output) << output.error().message;
  EXPECT_EQ(output->plain_text, "hi there");
  EXPECT_NE(output->rich_text.find("hi there"), std::string::npos);
}

TEST_F(RichTextOutputTest, RelocationNeedsADataRoot) {
  auto& fs = *sim_.desktop.fs;
  for (const std::optional<std::string>& root : {std::optional<std::string>(), std::optional<std::string>("")}) {
    auto output = build_rich_text_output(fs, "qq.exe", kRichText, root, true);
    ASSERT_FALSE(output);
    EXPECT_EQ(output.error().message, "图片库缺少数据根。");
  }
  // A root that does not exist cannot take the pictures either.
  EXPECT_FALSE(build_rich_text_output(fs, "qq.exe", kRichText, "C:\\missing", true));
}

}  // namespace
}  // namespace vantrell
