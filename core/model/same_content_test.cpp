#include "core/model/same_content.h"

#include <gtest/gtest.h>

#include "platform/sim/temp_drive.h"

// GCC 12 sees overlapping copies inside std::string's inlined code in this file (its bug 105329): false positives.
#pragma GCC diagnostic ignored "-Wrestrict"

namespace vantrell {
namespace {

ClipRecord rec(std::string id, ClipKind kind, std::optional<std::string> body = std::nullopt) {
  ClipRecord r;
  r.id = std::move(id);
  r.kind = kind;
  r.body_text = std::move(body);
  r.content_hash = "h";
  return r;
}

class SameContent : public ::testing::Test {
 protected:
  bool same(const ClipRecord& a, const ClipRecord& b) {
    const bool forward = records_same_content(a, b, drive.fs());
    EXPECT_EQ(forward, records_same_content(b, a, drive.fs())) << "not symmetric";
    return forward;
  }
  platform::sim::TempDrive drive;
};

TEST_F(SameContent, EqualIdsAlwaysMatch) {
  EXPECT_TRUE(same(rec("x", ClipKind::StepClipItem, "a"), rec("x", ClipKind::ImageClipItem)));
  EXPECT_FALSE(same(rec("x", ClipKind::StepClipItem, "a"), rec("y", ClipKind::StepClipItem, "a")));
  EXPECT_FALSE(same(rec("x", ClipKind::FavoriteClipItem), rec("y", ClipKind::FavoriteClipItem)));
}

TEST_F(SameContent, TextKinds) {
  EXPECT_TRUE(same(rec("a", ClipKind::TextClipItem, " x\r\ny "), rec("b", ClipKind::TextClipItem, "x\ny")));
  EXPECT_TRUE(same(rec("a", ClipKind::TextClipItem), rec("b", ClipKind::TextClipItem, "  ")));
  EXPECT_FALSE(same(rec("a", ClipKind::TextClipItem, "x"), rec("b", ClipKind::HtmlClipItem, "x")));

  ClipRecord h1 = rec("a", ClipKind::HtmlClipItem, "x");
  ClipRecord h2 = rec("b", ClipKind::HtmlClipItem, "x\r\n");
  // Without rich content on both sides there is no match.
  EXPECT_FALSE(same(h1, h2));
  h1.html_data = "<b>x</b>";
  h2.html_data = "<b>x</b>";
  EXPECT_TRUE(same(h1, h2));
  h2.html_source_url = "";
  EXPECT_FALSE(same(h1, h2));  // absent and empty differ
  h1.html_source_url = "";
  EXPECT_TRUE(same(h1, h2));
  h2.html_data = "<b>x</b> ";
  EXPECT_FALSE(same(h1, h2));

  ClipRecord q1 = rec("a", ClipKind::QQRichTextItem, "x");
  ClipRecord q2 = rec("b", ClipKind::QQRichTextItem, "x");
  q1.qq_rich_text = "<m/>";
  q2.qq_rich_text = "<m/>";
  EXPECT_TRUE(same(q1, q2));
  q2.qq_rich_text = "<n/>";
  EXPECT_FALSE(same(q1, q2));
}

TEST_F(SameContent, Images) {
  ClipRecord a = rec("a", ClipKind::ImageClipItem);
  ClipRecord b = rec("b", ClipKind::ImageClipItem);
  a.content_hash = "ABCDEF";
  b.content_hash = "abcdef";
  EXPECT_TRUE(same(a, b));
  b.content_hash = "abcdef0";
  EXPECT_FALSE(same(a, b));
  a.perceptual_hash = "0110";
  b.perceptual_hash = "0110";
  EXPECT_TRUE(same(a, b));
  b.perceptual_hash = " 0110";  // compared untrimmed
  EXPECT_FALSE(same(a, b));
  a.content_hash.clear();
  b.content_hash.clear();
  a.perceptual_hash = b.perceptual_hash = "  ";
  EXPECT_FALSE(same(a, b));
  EXPECT_FALSE(same(a, rec("c", ClipKind::FileClipItem)));
}

TEST_F(SameContent, Files) {
  ASSERT_TRUE(drive.fs().write_file("C:\\Report.txt", "r"));
  ClipRecord a = rec("a", ClipKind::FileClipItem);
  ClipRecord b = rec("b", ClipKind::FileClipItem);
  a.file_paths = {"C:\\x", "C:\\y"};
  b.file_paths = {"C:\\x", "C:\\y"};
  EXPECT_TRUE(same(a, b));
  b.file_paths = {"c:/Y/", "C:\\X"};  // other order, case and separators
  EXPECT_TRUE(same(a, b));
  b.file_paths = {"C:\\x"};
  EXPECT_FALSE(same(a, b));
  // Resolved through the file system: the true-case final path.
  a.file_paths = {"c:\\report.TXT"};
  b.file_paths = {"C:/REPORT.txt"};
  EXPECT_TRUE(same(a, b));
}

TEST_F(SameContent, LinksAndCommands) {
  ClipRecord a = rec("a", ClipKind::LinkClipItem, "https://x");
  ClipRecord b = rec("b", ClipKind::LinkClipItem, " https://x ");
  EXPECT_TRUE(same(a, b));
  a.title = "T";
  EXPECT_FALSE(same(a, b));
  b.title = "T\r\n";
  EXPECT_TRUE(same(a, b));
  b.body_text = "https://X";
  EXPECT_FALSE(same(a, b));

  EXPECT_TRUE(same(rec("a", ClipKind::CmdClipItem, "dir"), rec("b", ClipKind::CmdClipItem, "dir\r\n")));
  EXPECT_TRUE(same(rec("a", ClipKind::CmdClipItem), rec("b", ClipKind::CmdClipItem, "")));
  EXPECT_FALSE(same(rec("a", ClipKind::CmdClipItem, "dir"), rec("b", ClipKind::CmdClipItem, "DIR")));
}

TEST_F(SameContent, ActionsByActionId) {
  EXPECT_TRUE(same(rec("a", ClipKind::ActionClipItem, " act "), rec("b", ClipKind::ActionClipItem, R"({"Id":"act"})")));
  EXPECT_FALSE(same(rec("a", ClipKind::ActionClipItem, "act"), rec("b", ClipKind::ActionClipItem, "other")));
  // Without a usable id, equal content is still not the same action.
  EXPECT_FALSE(same(rec("a", ClipKind::ActionClipItem, "{}"), rec("b", ClipKind::ActionClipItem, "{}")));
  EXPECT_FALSE(same(rec("a", ClipKind::ActionClipItem, "act"), rec("b", ClipKind::CmdClipItem, "act")));
}

}  // namespace
}  // namespace vantrell
