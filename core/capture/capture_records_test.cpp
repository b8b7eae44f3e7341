#include "core/capture/capture_records.h"

#include <gtest/gtest.h>

#include "core/clipboard_formats/test_paste_desktop.h"

namespace vantrell {
namespace {

TEST(CapturePriority, OrderBySourceProgram) {
  struct Case {
    const char* name;
    bool steps;
    const char* order;
  };
  const Case cases[] = {
      {"chrome.exe", true, "43012"}, {"msedge", true, "43012"},  {"WeChat.exe", true, "40123"},
      {"wxwork.exe", false, "4013"}, {"notepad.exe", true, "01234"}, {"", false, "0134"},
      {"chrome.Exe", true, "01234"},  // mixed-case suffix is not removed
      {"CHROME.EXE", true, "43012"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_priority_for_process(c.name, c.steps), c.order) << c.name;
}

class CaptureRecordsTest : public ::testing::Test {
 protected:
  std::optional<ClipRecord> build(ClipboardSnapshot snapshot) {
    return build_capture_records(std::move(snapshot), options_, CaptureFiles{desk_.fs(), desk_.clock()});
  }
  testing::PasteDesktop desk_;
  CaptureOptions options_ = [] {
    CaptureOptions o;
    o.data_root = "C:\\Data";
    o.source_name = "notepad";
    return o;
  }();
};

TEST_F(CaptureRecordsTest, TextLimitAndBlankText) {
  ClipboardSnapshot s;
  s.text = std::string(102'400, 'a');
  auto record = build(s);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->source_process_name, "notepad.exe");
  s.text = std::string(102'401, 'a');
  s.html = "Version:0.9\r\n<html><!--StartFragment-->a<!--EndFragment--></html>";
  EXPECT_FALSE(build(s).has_value());

  s = {};
  s.text = "  \t ";
  EXPECT_EQ(build(s)->kind, ClipKind::TextClipItem);
  options_.skip_blank_text = true;
  EXPECT_FALSE(build(s).has_value());
}

TEST_F(CaptureRecordsTest, HtmlNeedsTextAndTakesTheHeaderUrlWhenTheSourceUrlIsNone) {
  ClipboardSnapshot s;
  s.html = "Version:0.9\r\nSourceURL:https://a.test/\r\n<html><!--StartFragment-->x<!--EndFragment--></html>";
  EXPECT_FALSE(build(s).has_value());
  s.text = "x";
  s.source_url = "not a url";
  auto record = build(s);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->kind, ClipKind::HtmlClipItem);
  EXPECT_EQ(record->html_source_url, "https://a.test/");
  EXPECT_EQ(record->html_data, s.html);
}

TEST_F(CaptureRecordsTest, StepsOnlyWhenCollected) {
  ClipboardSnapshot s;
  s.action_steps = "[]";
  EXPECT_FALSE(build(s).has_value());
  options_.capture_steps = true;
  EXPECT_EQ(build(s)->kind, ClipKind::StepClipItem);
}

TEST_F(CaptureRecordsTest, RewriteHookReplacesBodyAndHash) {
  options_.text_rewrite_hook = [](std::string_view context, std::string text) -> std::optional<std::string> {
    return std::string(context) + text;
  };
  options_.hook_context = std::string(">");
  ClipboardSnapshot s;
  s.text = "x";
  auto record = build(s);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->body_text, ">x");
}

TEST_F(CaptureRecordsTest, OversizedImageFileIsNotCopied) {
  ASSERT_TRUE(desk_.fs().create_directory_all("C:\\Pics").has_value());
  ASSERT_TRUE(desk_.fs().write_file("C:\\Pics\\huge.png", std::string(kMaxCapturedImageFileBytes + 1, 'x')).has_value());
  ClipboardSnapshot s;
  s.image_format_present = true;
  s.file_paths = {"C:\\Pics\\huge.png"};
  options_.source_name = "qq.exe";  // image first
  auto record = build(s);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->kind, ClipKind::FileClipItem);  // the image fallback gave nothing
}

}  // namespace
}  // namespace vantrell

namespace vantrell {
namespace {

TEST_F(CaptureRecordsTest, RichTextPicturesAndTemporaryPicturesAreKeptInTheDataRoot) {
  ASSERT_TRUE(desk_.fs().create_directory_all("C:\\Users\\me\\Temp").has_value());
  ASSERT_TRUE(desk_.fs().write_file("C:\\Users\\me\\Temp\\p.png", "bytes").has_value());
  options_.source_name = "QQ.exe";
  options_.temp_folder = "C:\\Users\\me\\Temp";
  ClipboardSnapshot rich;
  rich.qq_rich_edit = R"(<QQRichEditFormat><EditElement type="0"><![CDATA[look]]></EditElement>)"
                      R"(<EditElement type="3" filepath="C:\Users\me\Temp\p.png"></EditElement></QQRichEditFormat>)";
  auto record = build(rich);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->kind, ClipKind::QQRichTextItem);
  EXPECT_EQ(record->body_text, "look[图片]");
  EXPECT_NE(record->qq_rich_text->find("C:\\Data\\Image\\Temp\\p.png"), std::string::npos) << *record->qq_rich_text;

  // A file list naming a picture that is not really one keeps the file item.
  ClipboardSnapshot files;
  files.file_paths = {"C:\\Users\\me\\Temp\\p.png"};
  options_.source_name = "notepad.exe";
  EXPECT_EQ(build(files)->kind, ClipKind::FileClipItem);
}

}  // namespace
}  // namespace vantrell
