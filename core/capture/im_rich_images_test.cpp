#include "core/capture/im_rich_images.h"

#include <gtest/gtest.h>

#include "core/capture/im_rich_html.h"
#include "core/clipboard_formats/im_rich_segments.h"
#include "core/clipboard_formats/test_paste_desktop.h"

namespace vantrell {
namespace {

class ImRichFilesTest : public ::testing::Test {
 protected:
  ImRichFilesTest() {
    EXPECT_TRUE(fs().create_directory_all("C:\\QQ\\Pics").has_value());
    EXPECT_TRUE(fs().write_file("C:\\QQ\\Pics\\a.png", "png-bytes").has_value());
  }
  platform::FileSystem& fs() { return desk_.fs(); }
  std::string bytes(std::string_view path) { return fs().read_file(path).value_or("<missing>"); }
  std::vector<std::string> image_paths(std::string_view xml) {
    std::vector<std::string> paths;
    for (const RichEditSegment& s : rich_edit_segments(xml, ImRichOrigin::Qq)) {
      if (s.kind == RichEditNodeKind::Image) paths.push_back(s.path);
    }
    return paths;
  }

  testing::PasteDesktop desk_;
  const std::string folder_ = "C:\\Data\\Image\\Temp";
  const std::string xml_ =
      R"(<QQRichEditFormat><EditElement type="0"><![CDATA[hi]]></EditElement>)"
      R"(<EditElement type="3" filepath="C:\QQ\Pics\a.png"></EditElement></QQRichEditFormat>)";
};

TEST_F(ImRichFilesTest, PersistCopiesOnceAndKeepsWhatItCannotCopy) {
  const std::string stored = persist_im_rich_images(fs(), xml_, ImRichOrigin::Qq, folder_);
  EXPECT_EQ(image_paths(stored), std::vector<std::string>{"C:\\Data\\Image\\Temp\\a.png"});
  EXPECT_EQ(bytes("C:\\Data\\Image\\Temp\\a.png"), "png-bytes");
  // Equal bytes under the name: the first copy is reused; a picture already
  // in the folder leaves the text byte for byte.
  EXPECT_EQ(persist_im_rich_images(fs(), xml_, ImRichOrigin::Qq, folder_), stored);
  EXPECT_EQ(persist_im_rich_images(fs(), stored, ImRichOrigin::Qq, folder_), stored);
  EXPECT_FALSE(fs().exists("C:\\Data\\Image\\Temp\\a_1.png"));

  // Other bytes under the name: a fresh name, the old file untouched.
  ASSERT_TRUE(fs().write_file("C:\\QQ\\Pics\\a.png", "other").has_value());
  const auto fresh = image_paths(persist_im_rich_images(fs(), xml_, ImRichOrigin::Qq, folder_));
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_NE(fresh[0], "C:\\Data\\Image\\Temp\\a.png");
  EXPECT_EQ(bytes(fresh[0]), "other");
  EXPECT_EQ(bytes("C:\\Data\\Image\\Temp\\a.png"), "png-bytes");

  // A missing picture and an unreadable text come back as they were.
  ASSERT_TRUE(fs().delete_file("C:\\QQ\\Pics\\a.png").has_value());
  EXPECT_EQ(persist_im_rich_images(fs(), xml_, ImRichOrigin::Qq, "C:\\Elsewhere"), xml_);
  EXPECT_EQ(persist_im_rich_images(fs(), "<QQRichEditFormat><Edit", ImRichOrigin::Qq, folder_),
            "<QQRichEditFormat><Edit");
}

TEST_F(ImRichFilesTest, RelocationFailsWholeWithOneCode) {
  auto moved = relocate_im_rich_images(fs(), xml_, ImRichOrigin::Qq, folder_);
  ASSERT_TRUE(moved) << moved.error().message;
  EXPECT_EQ(image_paths(*moved), std::vector<std::string>{"C:\\Data\\Image\\Temp\\a.png"});
  EXPECT_EQ(relocate_im_rich_images(fs(), "<QQRichEditFormat><Edit", ImRichOrigin::Qq, folder_).error().message,
            "invalid_im_resource_document");
  ASSERT_TRUE(fs().delete_file("C:\\QQ\\Pics\\a.png").has_value());
  EXPECT_FALSE(relocate_im_rich_images(fs(), xml_, ImRichOrigin::Qq, "C:\\Other"));
  EXPECT_EQ(*relocate_im_rich_images(fs(), "  ", ImRichOrigin::Qq, folder_), "  ");
}

TEST_F(ImRichFilesTest, HtmlFromMessagingProgramsKeepsLocalPicturesOnly) {
  const std::string html = R"(<p>hi &amp; bye</p><img src="file:///C:/QQ/Pics/a.png"><img src='https://x.test/b.png'>)";
  auto rich = html_to_im_rich(fs(), html, "fallback", "C:\\Program Files\\QQ.exe", folder_);
  ASSERT_TRUE(rich);
  EXPECT_EQ(rich->plain_text, "hi & bye[图片]");
  EXPECT_TRUE(rich->xml.starts_with("<QQRichEditFormat>")) << rich->xml;
  EXPECT_EQ(image_paths(rich->xml), std::vector<std::string>{"C:\\Data\\Image\\Temp\\a.png"});

  auto wechat = html_to_im_rich(fs(), html, "fallback", "WeChat.exe", folder_);
  ASSERT_TRUE(wechat);
  EXPECT_TRUE(wechat->xml.starts_with("<WeChatRichEditFormat>")) << wechat->xml;

  EXPECT_FALSE(html_to_im_rich(fs(), html, "x", "notepad.exe", folder_));
  EXPECT_FALSE(html_to_im_rich(fs(), "<p>no pictures</p>", "x", "QQ.exe", folder_));
  EXPECT_FALSE(html_to_im_rich(fs(), R"(<img src="https://x.test/b.png">)", "x", "QQ.exe", folder_));
}

}  // namespace
}  // namespace vantrell
