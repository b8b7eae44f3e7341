#include "ui/content/native_content_model.h"

#include <gtest/gtest.h>

#include "core/json/json_reader.h"

namespace vantrell::ui {
namespace {

std::vector<json::Value> segments(std::string_view text) {
  auto value = json::json_from_slice(text).value();
  return *value.as_array();
}

TEST(ContentModel, SpansSplitLinksByHighlights) {
  EXPECT_TRUE(content_spans(make_content_text("plain text", {})).empty());
  auto content = make_content_text("see https://example.com now", {{4, 12}});
  ASSERT_EQ(content.links.size(), 1u);
  auto spans = content_spans(content);
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(spans[0], (ContentSpan{4, 12, true, true}));
  EXPECT_EQ(spans[1], (ContentSpan{12, 23, true, false}));
}

TEST(ContentModel, HighlightsCoverWholeCharacters) {
  auto content = make_content_text("a\xF0\x9F\x98\x80z", {{1, 2}});  // cuts the surrogate pair
  ASSERT_EQ(content.highlights.size(), 1u);
  EXPECT_EQ(content.highlights[0], (ByteRange{1, 5}));
}

TEST(ContentModel, WhitespaceNormalisationAndCollapse) {
  EXPECT_EQ(normalize_content_whitespace("  a \t b \r\n\r\n\r\n c  \n"), "a b\n\n\nc");
  EXPECT_EQ(normalize_content_whitespace("x\xE3\x80\x80y"), "x y");
  EXPECT_EQ(collapse_ascii_whitespace("\t\n a\vb  "), " a\vb ");
}

TEST(ContentModel, SecondaryLineOnlyWhenItSaysMore) {
  ClipboardItemDto item;
  item.summary = "one  two \r\nthree";
  item.display_text = "one two\nthree";
  EXPECT_FALSE(history_row_secondary_text(item, false));
  item.display_text = "something else";
  auto line = history_row_secondary_text(item, false);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->text, "one two\nthree");
  EXPECT_FALSE(history_row_secondary_text(item, true));
  item.kind = ClipKind::ImageClipItem;
  EXPECT_FALSE(history_row_secondary_text(item, false));
  item.kind = ClipKind::StepClipItem;
  EXPECT_TRUE(history_row_secondary_text(item, false));
  item.step_presentation = json::Value();
  EXPECT_FALSE(history_row_secondary_text(item, false));
}

TEST(ContentModel, RichSegmentLines) {
  auto lines = rich_segment_lines(segments(R"([
    {"kind":"text","text":"   "},
    {"kind":"placeholder"},
    {"kind":"placeholder","text":" hi "},
    {"kind":"file","path":" C:\\dir\\ "},
    {"kind":"file","path":"C:\\dir\\a.txt"},
    {"kind":"image","path":"C:\\p\\a.PNG"},
    {"kind":"image","path":"https://x/a.png"},
    7,
    {"text":" hello "}
  ])"));
  std::vector<std::pair<std::size_t, ContentLine>> want = {
      {1, PlaceholderLine{"[表情]"}},
      {2, PlaceholderLine{" hi "}},
      {3, FileLine{"[文件]", "C:\\dir\\"}},
      {4, FileLine{"a.txt", "C:\\dir\\a.txt"}},
      {5, ImageLine{"C:\\p\\a.PNG"}},
      {6, ImageLine{std::nullopt}},
      {8, TextLine{"hello"}},
  };
  EXPECT_EQ(lines, want);
  std::string many = "[";
  for (int i = 0; i < 20; ++i) many += std::string(i ? "," : "") + R"({"text":"t)" + std::to_string(i) + "\"}";
  many += "]";
  EXPECT_EQ(content_line_indices(segments(many)).size(), 12u);
}

TEST(ContentModel, LocalImagePaths) {
  struct Case {
    const char* text;
    bool want;
  } cases[] = {
      {"C:\\Pics\\A.PNG", true},   {"https://example.com/a.png", false}, {"file:///C:/a.png", false},
      {"data:image/png;base64,AA", false}, {"C:\\a.tiff", false},     {"C:\\png", false},
      {"word", false},             {"1x://a.png", true},                {"  D:\\x.webp ", true},
  };
  for (const auto& c : cases) EXPECT_EQ(is_local_image_path(c.text), c.want) << c.text;
}

}  // namespace
}  // namespace vantrell::ui
