#include "core/clipboard_formats/im_rich.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

TEST(ImRich, OriginFromTheExecutableName) {
  const struct {
    std::string_view exe;
    ImRichOrigin origin;
  } cases[] = {
      {"C:\\Program Files\\Tencent\\QQ.exe", ImRichOrigin::Qq},
      {"qq", ImRichOrigin::Qq},
      {"WeChat.EXE", ImRichOrigin::WeChat},
      {"WXWork.exe", ImRichOrigin::WeWork},
      {"QQ.Exe", ImRichOrigin::Unknown},
      {"weixin.exe.exe", ImRichOrigin::WeChat},
      {"C:/apps/qq/", ImRichOrigin::Unknown},
      {"notepad.exe", ImRichOrigin::Unknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exe);
    EXPECT_EQ(im_rich_origin_from_process(c.exe), c.origin);
  }
}

TEST(ImRich, OriginFromTheContentWhenTheProgramSaysNothing) {
  EXPECT_EQ(detect_rich_edit_flavor("<QQRichEditFormat><Info version=\"1\"/></QQRichEditFormat>"), 1);
  EXPECT_EQ(detect_rich_edit_flavor("<WeChatRichEditFormat><EditElement type=\"0\"/></WeChatRichEditFormat>"), 2);
  EXPECT_EQ(detect_rich_edit_flavor("not xml <"), 0);
  EXPECT_EQ(resolve_im_rich_origin("wxwork.exe", "<QQRichEditFormat><Info/></QQRichEditFormat>"), ImRichOrigin::WeWork);
  EXPECT_EQ(resolve_im_rich_origin("", "<WeChatRichEditFormat></WeChatRichEditFormat>"), ImRichOrigin::WeChat);
  EXPECT_EQ(resolve_im_rich_origin("", "garbage"), ImRichOrigin::Qq);
}

TEST(ImRich, OutputConversionNeverLosesTheText) {
  const std::string qq =
      R"(<QQRichEditFormat><Info version="1001"></Info><EditElement type="3" filepath="C:\i.png"></EditElement>)"
      R"(</QQRichEditFormat>)";
  EXPECT_EQ(convert_im_rich_output(qq, "QQ.exe", ImRichOrigin::Qq), qq);
  EXPECT_EQ(convert_im_rich_output(qq, "QQ.exe", ImRichOrigin::WeChat),
            R"(<WeChatRichEditFormat><Info version="1001"></Info><EditElement type="1" filepath="C:\i.png">)"
            R"(</EditElement></WeChatRichEditFormat>)");
  EXPECT_EQ(convert_im_rich_output("<QQRichEditFormat><a>", "QQ.exe", ImRichOrigin::WeChat), "<QQRichEditFormat><a>");
  EXPECT_EQ(convert_im_rich_output("  ", "", ImRichOrigin::WeChat), "  ");
}

}  // namespace
}  // namespace vantrell
