#include "core/model/identity_key.h"

#include <gtest/gtest.h>

#include "core/model/content_hash.h"
#include "core/model/identity_normalize.h"
#include "platform/sim/temp_drive.h"

namespace vantrell {
namespace {

ClipRecord record_of(ClipKind kind) {
  ClipRecord r;
  r.id = "id1";
  r.kind = kind;
  r.content_hash = "hash1";
  return r;
}

ClipRecord with_body(ClipKind kind, std::string body) {
  ClipRecord r = record_of(kind);
  r.body_text = std::move(body);
  return r;
}

ClipRecord files(std::vector<std::string> paths) {
  ClipRecord r = record_of(ClipKind::FileClipItem);
  r.file_paths = std::move(paths);
  return r;
}

TEST(NormalizeIdentityText, LineBreaksThenTrim) {
  EXPECT_EQ(normalize_identity_text("  a\r\nb\rc\n\rd \u3000"), "a\nb\nc\n\nd");
  EXPECT_EQ(normalize_identity_text("\r\n\r\n"), "");
  EXPECT_EQ(normalize_identity_text("x\r\r\ny"), "x\n\ny");
}

TEST(NormalizePathText, SeparatorsAndTrailingBackslashes) {
  EXPECT_EQ(normalize_path_text("  C:/dir/sub//  "), "C:\\dir\\sub");
  EXPECT_EQ(normalize_path_text(" \\\\ "), "");
  EXPECT_EQ(normalize_path_text(""), "");
}

struct KeyCase {
  const char* name;
  ClipRecord record;
  std::string key;
};

class RecordIdentityKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(RecordIdentityKey, Key) { EXPECT_EQ(record_identity_key(GetParam().record), GetParam().key); }

std::vector<KeyCase> key_cases() {
  std::vector<KeyCase> cases;
  cases.push_back({"text", with_body(ClipKind::TextClipItem, "  one\r\ntwo  "), "text:one\ntwo"});
  cases.push_back({"text_absent", record_of(ClipKind::TextClipItem), "text:"});

  ClipRecord blank_html = with_body(ClipKind::HtmlClipItem, "x");
  blank_html.html_data = " \n ";
  cases.push_back({"html_blank", blank_html, "rich:HtmlClipItem:unknown:id1"});
  // No HTML and a blank rich-edit document: no rich content.
  ClipRecord qq_blank = with_body(ClipKind::QQRichTextItem, "x");
  qq_blank.qq_rich_text = "  ";
  cases.push_back({"qq_blank", qq_blank, "rich:QQRichTextItem:unknown:id1"});

  // The digest is content_hash_text of the compact array; CR LF in the body
  // becomes the six characters "a\nb" with quotes.
  ClipRecord html = with_body(ClipKind::HtmlClipItem, "a\r\nb");
  html.html_data = "<b>x</b>";
  cases.push_back({"html_rich", html,
                   "rich:HtmlClipItem:" + content_hash_text(R"(["a\nb","<b>x</b>",null,null])")});
  // Escapes: control characters as \u00XX in lower case, "/" and non-ASCII
  // as they are; the rich fields are not normalised.
  ClipRecord escaped = with_body(ClipKind::QQRichTextItem, "q\"\\/\u00e9\t\x01\x1f\f\b");
  escaped.html_source_url = "http://h/\r\n";
  escaped.qq_rich_text = "<Msg/>";
  cases.push_back({"qq_escapes", escaped,
                   "rich:QQRichTextItem:" +
                       content_hash_text(R"(["q\"\\/)" "\u00e9" R"(\t\u0001\u001f\f\b",null,"http://h/\r\n","<Msg/>"])")});

  ClipRecord phash = record_of(ClipKind::ImageClipItem);
  phash.perceptual_hash = " 0101 ";
  phash.content_hash = "AB";
  cases.push_back({"image_phash", phash, "image:phash:0101"});
  ClipRecord hash = record_of(ClipKind::ImageClipItem);
  hash.perceptual_hash = "  ";
  hash.content_hash = " AB ";
  cases.push_back({"image_hash", hash, "image:hash:AB"});
  ClipRecord path = record_of(ClipKind::ImageClipItem);
  path.content_hash.clear();
  path.image_path = " C:/img/a.png/ ";
  cases.push_back({"image_path", path, "image:path:C:\\img\\a.png"});

  // Sorted by ASCII-lower-cased bytes, spelled as given; blanks skipped,
  // duplicates kept, a prefix first, equal folds in their order.
  cases.push_back({"files_sorted", files({"b.txt", " ", "A.txt"}), "file:FileClipItem:A.txt|b.txt"});
  cases.push_back({"files_stable", files({"x", "a.txt", "A.TXT", "a.txt"}), "file:FileClipItem:a.txt|A.TXT|a.txt|x"});
  cases.push_back({"files_prefix", files({"C:/ab/", "C:\\a"}), "file:FileClipItem:C:\\a|C:\\ab"});
  // Letters are compared folded: "Z" counts as "z", after "_".
  cases.push_back({"files_fold", files({"Z", "_x"}), "file:FileClipItem:_x|Z"});
  cases.push_back({"files_none", files({"", "  "}), "file:FileClipItem:"});

  ClipRecord link = with_body(ClipKind::LinkClipItem, "  https://example.com  ");
  cases.push_back({"link_untitled", link, "link:https://example.com|"});
  link.title = " Title\r\nline ";
  cases.push_back({"link_titled", link, "link:https://example.com|Title\nline"});

  cases.push_back({"cmd", with_body(ClipKind::CmdClipItem, "dir\r\n"), "cmd:dir"});
  cases.push_back({"action_id", with_body(ClipKind::ActionClipItem, R"({"Action": {"Id": " act "}})"), "action:act"});
  cases.push_back({"action_bare", with_body(ClipKind::ActionClipItem, " bare "), "action:bare"});
  cases.push_back({"action_no_id", with_body(ClipKind::ActionClipItem, "{\"Title\": \"t\"}"),
                   "strict:ActionClipItem:hash1"});
  cases.push_back({"action_bad", with_body(ClipKind::ActionClipItem, "[1]"), "strict:ActionClipItem:hash1"});
  cases.push_back({"steps", with_body(ClipKind::StepClipItem, "{}"), "strict:StepClipItem:hash1"});
  cases.push_back({"favorite", record_of(ClipKind::FavoriteClipItem), "strict:FavoriteClipItem:hash1"});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordIdentityKey, ::testing::ValuesIn(key_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordIdentityKey, TextsDifferingOnlyInLineBreaksAndSpacesShareAKey) {
  EXPECT_EQ(record_identity_key(with_body(ClipKind::TextClipItem, "  a\r\nb  ")),
            record_identity_key(with_body(ClipKind::TextClipItem, "a\nb")));
}

TEST(RecordIdentityKey, RichKeysOfDifferentRecordsWithoutRichContentDiffer) {
  ClipRecord a = with_body(ClipKind::HtmlClipItem, "same");
  ClipRecord b = a;
  b.id = "id2";
  EXPECT_NE(record_identity_key(a), record_identity_key(b));
}

class ContentIdentity : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs().create_directory("C:\\Docs"));
    ASSERT_TRUE(fs().write_file("C:\\Docs\\Report.TXT", "r"));
    ASSERT_TRUE(fs().write_file("C:\\Docs\\pic.png", "p"));
  }
  platform::FileSystem& fs() { return drive.fs(); }
  platform::sim::TempDrive drive;
};

TEST_F(ContentIdentity, ResolvesPathsToTheirFinalForm) {
  EXPECT_EQ(normalize_identity_path("  c:/docs/report.txt ", fs()), "\\\\?\\C:\\Docs\\Report.TXT");
  // Folders open too.
  EXPECT_EQ(normalize_identity_path("c:\\DOCS\\", fs()), "\\\\?\\C:\\Docs");
  // Missing paths and unmapped drives fall back to the text form.
  EXPECT_EQ(normalize_identity_path("c:/docs/missing/", fs()), "c:\\docs\\missing");
  EXPECT_EQ(normalize_identity_path("Q:/x", fs()), "Q:\\x");
  EXPECT_EQ(normalize_identity_path("  ", fs()), "");
}

TEST_F(ContentIdentity, FileAndImageKeysUseTheFileSystem) {
  const ClipRecord r = files({"c:/docs/report.txt", "b.txt", "A.txt"});
  EXPECT_EQ(record_content_identity(r, fs()), "file:FileClipItem:\\\\?\\C:\\Docs\\Report.TXT|A.txt|b.txt");
  EXPECT_EQ(record_identity_key(r), "file:FileClipItem:A.txt|b.txt|c:\\docs\\report.txt");

  ClipRecord image = record_of(ClipKind::ImageClipItem);
  image.content_hash.clear();
  image.image_path = "C:\\docs\\PIC.png";
  EXPECT_EQ(record_content_identity(image, fs()), "image:path:\\\\?\\C:\\Docs\\pic.png");
  EXPECT_EQ(record_identity_key(image), "image:path:C:\\docs\\PIC.png");
  // Other kinds are the same either way.
  EXPECT_EQ(record_content_identity(with_body(ClipKind::TextClipItem, " t "), fs()), "text:t");
}

TEST_F(ContentIdentity, FileSystemFailureFallsBackToText) {
  fs().failures().fail_next(platform::FsOp::Open, 5);
  EXPECT_EQ(normalize_identity_path("C:/Docs/Report.TXT", fs()), "C:\\Docs\\Report.TXT");
}

}  // namespace
}  // namespace vantrell
