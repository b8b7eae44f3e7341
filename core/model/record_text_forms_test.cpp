#include "core/model/record_text_forms.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

ClipRecord record_of(ClipKind kind, std::optional<std::string> body = std::nullopt) {
  ClipRecord r;
  r.id = "id";
  r.kind = kind;
  r.body_text = std::move(body);
  return r;
}

ClipRecord action(std::string body, std::string param, std::optional<std::string> title = std::nullopt) {
  ClipRecord r = record_of(ClipKind::ActionClipItem, std::move(body));
  r.execute_param = std::move(param);
  r.title = std::move(title);
  return r;
}

TEST(RecordPlainText, ByKind) {
  EXPECT_EQ(record_plain_text(record_of(ClipKind::TextClipItem, " t ")), " t ");
  EXPECT_EQ(record_plain_text(record_of(ClipKind::HtmlClipItem)), "");
  EXPECT_EQ(record_plain_text(record_of(ClipKind::QQRichTextItem, "q")), "q");

  ClipRecord image = record_of(ClipKind::ImageClipItem);
  EXPECT_EQ(record_plain_text(image), "");
  image.image_path = "C:\\i.png";
  EXPECT_EQ(record_plain_text(image), "C:\\i.png");

  ClipRecord files = record_of(ClipKind::FileClipItem, "ignored");
  files.file_paths = {"C:\\a", "C:\\b c"};
  EXPECT_EQ(record_plain_text(files), "C:\\a,C:\\b c");

  ClipRecord link = record_of(ClipKind::LinkClipItem, "https://x");
  EXPECT_EQ(record_plain_text(link), "\r\nhttps://x");
  link.title = "X";
  EXPECT_EQ(record_plain_text(link), "X\r\nhttps://x");

  EXPECT_EQ(record_plain_text(record_of(ClipKind::CmdClipItem, "dir")), "【命令】");
  EXPECT_EQ(record_plain_text(record_of(ClipKind::FavoriteClipItem)), "【收藏夹】");
  EXPECT_EQ(record_plain_text(record_of(ClipKind::StepClipItem, R"({"Steps": [{"StepRunnerKey": "sys:assign"}]})")),
            "赋值");
  EXPECT_EQ(record_plain_text(record_of(ClipKind::StepClipItem, "{}")), "Tovrask 步骤");
  EXPECT_EQ(record_plain_text(action(R"({"Id": "a", "Title": "Run"})", "p1\np2", "fallback")),
            "动作：Run\r\n参数：p1\np2\r\n");
}

TEST(ActionDisplayName, TitleOfDataElseRecordTitle) {
  EXPECT_EQ(action_display_name(action(R"({"Id": "a", "Presentation": {"Title": "P"}})", "", "T")), "P");
  EXPECT_EQ(action_display_name(action("bare-id", "", "T")), "T");
  EXPECT_EQ(action_display_name(action("{broken", "", "T")), "T");
  EXPECT_EQ(action_display_name(action("{}", "")), "");
  EXPECT_EQ(action_display_name(record_of(ClipKind::ActionClipItem)), "");
}

TEST(RecordPreviewText, ByKind) {
  ClipRecord files = record_of(ClipKind::FileClipItem);
  EXPECT_EQ(record_preview_text(files), "");
  files.file_paths = {"C:\\dir\\report.txt", "C:\\b"};
  EXPECT_EQ(record_preview_text(files), "report.txt");
  files.file_paths = {"C:\\dir\\sub\\"};
  EXPECT_EQ(record_preview_text(files), "sub");
  files.file_paths = {"C:\\"};
  EXPECT_EQ(record_preview_text(files), "");
  files.file_paths = {"C:\\a\\.."};
  EXPECT_EQ(record_preview_text(files), "");
  files.file_paths = {"C:\\a\\bad\xff"};
  EXPECT_EQ(record_preview_text(files), "");

  ClipRecord link = record_of(ClipKind::LinkClipItem, "https://x");
  link.title = "";
  EXPECT_EQ(record_preview_text(link), "\r\nhttps://x");
  link.title = " ";
  EXPECT_EQ(record_preview_text(link), " ");

  EXPECT_EQ(record_preview_text(record_of(ClipKind::CmdClipItem, "dir")), "【命令】");
  EXPECT_EQ(record_preview_text(action("{\"Id\":\"a\",\"Title\":\"Run\"}", "first\r\r\nsecond")), "Run:first");
  // The colon stays even when the first line is empty.
  EXPECT_EQ(record_preview_text(action("x", "\nsecond", "T")), "T:");
  EXPECT_EQ(record_preview_text(action("x", "", "T")), "T");
  EXPECT_EQ(record_preview_text(record_of(ClipKind::TextClipItem, "body")), "body");
}

TEST(TruncateWithEllipsis, CountsCharactersAfterTrimming) {
  EXPECT_EQ(truncate_with_ellipsis("  abcdefgh  ", 5), "abcde\u2026");
  EXPECT_EQ(truncate_with_ellipsis("  abcde  ", 5), "abcde");
  EXPECT_EQ(truncate_with_ellipsis("\u6c49\u5b57\u6c49\u5b57", 3), "\u6c49\u5b57\u6c49\u2026");
  EXPECT_EQ(truncate_with_ellipsis("abc", 0), "\u2026");
  EXPECT_EQ(truncate_with_ellipsis(" ", 0), "");
}

TEST(RecordPreviewLine, TitleFirstThenByKind) {
  ClipRecord text = record_of(ClipKind::TextClipItem, "  abcdefgh  ");
  EXPECT_EQ(record_preview_line(text, 5), "abcde\u2026");
  text.title = "  ";
  EXPECT_EQ(record_preview_line(text, 5), "abcde\u2026");
  text.title = " Title long ";
  EXPECT_EQ(record_preview_line(text, 5), "Title\u2026");
  EXPECT_EQ(record_preview_line(record_of(ClipKind::HtmlClipItem), 5), "");

  ClipRecord files = record_of(ClipKind::FileClipItem);
  EXPECT_EQ(record_preview_line(files, 5), "[files]");
  files.file_paths = {"C:\\a very long path"};
  EXPECT_EQ(record_preview_line(files, 5), "C:\\a very long path");
  files.file_paths = {"C:\\one", "C:\\two", "C:\\three"};
  EXPECT_EQ(record_preview_line(files, 5), "C:\\one (+2)");

  ClipRecord image = record_of(ClipKind::ImageClipItem);
  EXPECT_EQ(record_preview_line(image, 3), "[image]");
  image.image_path = "C:\\images\\a long name.png";
  EXPECT_EQ(record_preview_line(image, 3), "a long name.png");

  EXPECT_EQ(record_preview_line(action("{\"Title\":\"Run all\"}", "p"), 3), "Run\u2026");
  EXPECT_EQ(record_preview_line(record_of(ClipKind::CmdClipItem, "  dir /s  "), 80), "dir /s");
}

}  // namespace
}  // namespace vantrell
