#include "core/clipboard_formats/im_rich_segments.h"

#include <gtest/gtest.h>

#include "core/clipboard_formats/html_fragment_text.h"
#include "core/json/json_writer.h"

namespace vantrell {
namespace {

RichEditSegment text_segment(std::string text) { return {std::move(text), "", RichEditNodeKind::Text}; }
RichEditSegment image_segment(std::string path) { return {"", std::move(path), RichEditNodeKind::Image}; }
RichEditSegment file_segment(std::string path) { return {"", std::move(path), RichEditNodeKind::File}; }

TEST(RichEditSegments, BuildsEitherFamilyAndReadsItBack) {
  const std::vector<RichEditSegment> segments{text_segment("a]]>b"), image_segment(R"(C:\p&q "x".png)"),
                                              file_segment(R"(C:\f.txt)"), text_segment("")};
  const std::string qq = build_rich_edit_from_segments(segments, ImRichOrigin::Unknown);
  EXPECT_EQ(qq,
            "<QQRichEditFormat>"
            R"(<EditElement type="0"><![CDATA[a]]]]><![CDATA[>b]]></EditElement>)"
            R"(<EditElement type="3" filepath="C:\p&amp;q &quot;x&quot;.png"></EditElement>)"
            R"(<EditElement type="4" filepath="C:\f.txt"></EditElement>)"
            R"(<EditElement type="0"></EditElement>)"
            "</QQRichEditFormat>");
  EXPECT_EQ(rich_edit_segments(qq, ImRichOrigin::Qq), segments);

  const std::string wechat = build_rich_edit_from_segments(segments, ImRichOrigin::WeWork);
  EXPECT_TRUE(wechat.starts_with(R"(<WeChatRichEditFormat><EditElement type="0">)"));
  EXPECT_NE(wechat.find(R"(<EditElement type="1" filepath=)"), std::string::npos);
  EXPECT_NE(wechat.find(R"(<EditElement type="3" filepath="C:\f.txt">)"), std::string::npos);
  EXPECT_EQ(rich_edit_segments(wechat, ImRichOrigin::WeChat), segments);

  EXPECT_TRUE(rich_edit_segments("<QQRichEditFormat><EditElement", ImRichOrigin::Qq).empty());
  EXPECT_TRUE(rich_edit_segments("plain words", ImRichOrigin::Unknown).empty());
}

TEST(RichEditSegments, PreviewPlainTextAndImagePaths) {
  std::vector<RichEditSegment> many(20, text_segment("x"));
  const std::string document = build_rich_edit_from_segments(many, ImRichOrigin::Qq);
  EXPECT_EQ(rich_edit_segments(document, ImRichOrigin::Qq).size(), 20u);
  EXPECT_EQ(preview_lines_from_segments(many).size(), 12u);
  EXPECT_EQ(preview_lines_from_segments({text_segment("a")}).size(), 1u);

  const std::vector<RichEditSegment> mixed{text_segment("hi "), image_segment("C:\\A.png"), image_segment("c:\\a.PNG"),
                                           image_segment("  "),   file_segment("C:\\f"),    image_segment("C:\\b.png"),
                                           {"[x]", "", RichEditNodeKind::Placeholder}};
  EXPECT_EQ(rich_edit_image_paths(mixed), (std::vector<std::string>{"C:\\A.png", "C:\\b.png"}));
  EXPECT_EQ(rich_edit_segments_plain_text(mixed), "hi [图片][图片][图片][文件][图片][x]");
}

TEST(RichEditSegments, JsonFormNullsTheUnusedField) {
  EXPECT_EQ(json::json_to_vec(rich_edit_segment_to_value(text_segment("a"))), R"({"kind":"text","text":"a","path":null})");
  EXPECT_EQ(json::json_to_vec(rich_edit_segment_to_value(image_segment("p"))), R"({"kind":"image","text":null,"path":"p"})");
  EXPECT_EQ(json::json_to_vec(rich_edit_segment_to_value(file_segment("f"))), R"({"kind":"file","text":null,"path":"f"})");
  EXPECT_EQ(json::json_to_vec(rich_edit_segment_to_value({"t", "", RichEditNodeKind::Placeholder})),
            R"({"kind":"placeholder","text":"t","path":null})");
}

TEST(HtmlFragmentText, LenientEntities) {
  const std::pair<const char*, const char*> cases[] = {
      {"a &amp; b &lt;&gt;&quot;&apos;", "a & b <>\"'"},
      {"&#65;&#x42;&#X43;&#+68;&#x+45;", "ABCDE"},
      {"&#x1F600;", "\xF0\x9F\x98\x80"},
      {"&#xD800; &#x110000; &#; &#x; &#+; &#12a;", "&#xD800; &#x110000; &#; &#x; &#+; &#12a;"},
      {"&nbsp; &AMP; & alone; &&amp;", "&nbsp; &AMP; & alone; &&"},
      {"&#99999999999999999999;", "&#99999999999999999999;"},
      {"&a123456789012345678901234567890; &amp;", "&a123456789012345678901234567890; &"},
      {"trailing &", "trailing &"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(decode_xml_entities_lenient(in), out) << in;
  // The ";" 31 bytes after "&" is still in reach; 32 bytes is not.
  EXPECT_EQ(decode_xml_entities_lenient("&#00000000000000000000000000065;"), "A");
  EXPECT_EQ(decode_xml_entities_lenient("&#000000000000000000000000000065;"), "&#000000000000000000000000000065;");
}

TEST(HtmlFragmentText, TagsGoLinesJoin) {
  EXPECT_EQ(html_fragment_to_text(""), "");
  EXPECT_EQ(html_fragment_to_text("  <p class=\"x\">hi\r\nthere</p>\n<b>&lt;b&gt;</b> "), "hi there <b>");
  EXPECT_EQ(html_fragment_to_text("a<\nb>c"), "ac");
  EXPECT_EQ(html_fragment_to_text("x < y <> z"), "x  z");  // "< y <>" reads as a tag
  EXPECT_EQ(html_fragment_to_text("1 <> 2"), "1 <> 2");
  EXPECT_EQ(html_fragment_to_text("a\rb"), "a\rb");
}

}  // namespace
}  // namespace vantrell
