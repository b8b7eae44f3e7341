#include "ui/html_preview/html_preview_document.h"

#include <gtest/gtest.h>

#include "core/image/testing/image_fixtures.h"
#include "core/storage_core/resources/resource_test_drive.h"

namespace vantrell::ui {
namespace {

std::string base64(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t n = bytes[i] << 16;
    if (i + 1 < bytes.size()) n |= bytes[i + 1] << 8;
    if (i + 2 < bytes.size()) n |= bytes[i + 2];
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
  }
  return out;
}

const HtmlPreviewParagraph& paragraph(const HtmlPreviewDocument& document, std::size_t i) {
  return std::get<HtmlPreviewParagraph>(document.blocks.at(i));
}

std::string run_text(const HtmlPreviewInline& item) { return std::get<HtmlTextRun>(item).text; }

TEST(HtmlPreviewDocument, ParagraphsBreaksAndWhiteSpace) {
  auto three = build_html_preview(nullptr, "<p>a</p><p></p><p>b</p><div></div>");
  ASSERT_EQ(three.blocks.size(), 3u);
  EXPECT_TRUE(paragraph(three, 1).inlines.empty());
  EXPECT_FALSE(three.truncated);

  auto lines = build_html_preview(nullptr, "a<br>b");
  ASSERT_EQ(lines.blocks.size(), 1u);
  ASSERT_EQ(paragraph(lines, 0).inlines.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<HtmlLineBreak>(paragraph(lines, 0).inlines[1]));

  auto spaces = build_html_preview(nullptr, "  hello   <b> world </b>  ");
  const auto& inlines = paragraph(spaces, 0).inlines;
  ASSERT_EQ(inlines.size(), 2u);
  EXPECT_EQ(run_text(inlines[0]), "hello");
  EXPECT_EQ(run_text(inlines[1]), " world");
  EXPECT_EQ(std::get<HtmlTextRun>(inlines[1]).style.font_weight, 700);

  auto pre_line = build_html_preview(nullptr, "<div style=\"white-space: pre-line\">a\n  b</div>");
  ASSERT_EQ(paragraph(pre_line, 0).inlines.size(), 3u);
  EXPECT_EQ(run_text(paragraph(pre_line, 0).inlines[2]), "b");
  auto pre = build_html_preview(nullptr, "<pre>a\n  b</pre>");
  ASSERT_EQ(paragraph(pre, 0).inlines.size(), 1u);
  EXPECT_EQ(run_text(paragraph(pre, 0).inlines[0]), "a\n  b");
  EXPECT_TRUE(paragraph(pre, 0).preformatted);
}

TEST(HtmlPreviewDocument, ListsAndTables) {
  auto numbered = build_html_preview(nullptr, "<ol start=3><li>a<li value=10>b<li>c</ol>");
  ASSERT_EQ(numbered.blocks.size(), 3u);
  std::vector<std::int64_t> numbers;
  for (std::size_t i = 0; i < 3; ++i) numbers.push_back(std::get<HtmlListNumber>(paragraph(numbered, i).marker).number);
  EXPECT_EQ(numbers, (std::vector<std::int64_t>{3, 10, 11}));
  auto reversed = build_html_preview(nullptr, "<ol reversed start=x><li>a<li>b<li>c</ol>");
  EXPECT_EQ(std::get<HtmlListNumber>(paragraph(reversed, 0).marker).number, 3);
  EXPECT_EQ(std::get<HtmlListNumber>(paragraph(reversed, 2).marker).number, 1);

  auto nested = build_html_preview(nullptr, "<ul><li><ul><li>x</li></ul></li></ul>");
  ASSERT_EQ(nested.blocks.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<HtmlListBullet>(paragraph(nested, 0).marker));
  EXPECT_TRUE(paragraph(nested, 0).inlines.empty());
  EXPECT_EQ(paragraph(nested, 1).list_indent, 1u);

  auto table = build_html_preview(nullptr, "<table><caption>c</caption><tr><th>h</th></tr><tr></tr></table>");
  ASSERT_EQ(table.blocks.size(), 1u);
  const auto& rows = std::get<std::shared_ptr<HtmlPreviewTable>>(table.blocks[0])->rows;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_FALSE(rows[0][0].header);
  EXPECT_TRUE(rows[1][0].header);

  auto skipped = build_html_preview(nullptr, "<script>x()</script><style>p{}</style><template>t</template><svg>s</svg>"
                                             "<span hidden>h</span><noscript>n</noscript>");
  EXPECT_TRUE(skipped.blocks.empty());
}

TEST(HtmlPreviewDocument, LimitsCutAndMark) {
  auto chars = build_html_preview(nullptr, std::string(20'000, 'x'));
  EXPECT_TRUE(chars.truncated);
  EXPECT_EQ(run_text(paragraph(chars, 0).inlines[0]).size(), 16'000u);

  std::string many;
  for (int i = 0; i < 600; ++i) many += "<p>p</p>";
  auto blocks = build_html_preview(nullptr, many);
  EXPECT_EQ(blocks.blocks.size(), 512u);
  EXPECT_TRUE(blocks.truncated);

  std::string deep;
  for (int i = 0; i < 100; ++i) deep += "<div>" + std::to_string(i);
  auto nested = build_html_preview(nullptr, deep);
  EXPECT_TRUE(nested.truncated);
  EXPECT_LT(nested.blocks.size(), 100u);

  std::string images;
  for (int i = 0; i < 65; ++i) images += "<img alt=\"a\" src=\"x.png\">";
  auto pictures = build_html_preview(nullptr, images);
  EXPECT_TRUE(pictures.truncated);
  EXPECT_EQ(paragraph(pictures, 0).inlines.size(), 64u);
}

TEST(HtmlPreviewDocument, BadInputsStayBounded) {
  std::string divs;
  while (divs.size() < 1'048'576) divs += "<div>";
  auto nested_divs = build_html_preview(nullptr, divs);
  EXPECT_TRUE(nested_divs.truncated);

  std::string bolds;
  for (int i = 0; i < 100'000; ++i) bolds += "<b>x";
  auto unclosed = build_html_preview(nullptr, bolds);
  EXPECT_TRUE(unclosed.truncated);
  EXPECT_FALSE(unclosed.blocks.empty());

  auto remote = build_html_preview(nullptr, R"(<img src="https://example.com/a.png" alt="r"><img src="\\server\share\a.png">)"
                                            R"(<img src="data:image/png;base64,%%%" alt="broken">)");
  EXPECT_TRUE(remote.images.empty());
  const auto& inlines = paragraph(remote, 0).inlines;
  ASSERT_EQ(inlines.size(), 3u);
  EXPECT_EQ(std::get<UnsupportedImageSource>(std::get<HtmlPreviewImage>(inlines[0]).source).reason,
            ImageSourceRejection::Remote);
  EXPECT_EQ(std::get<UnsupportedImageSource>(std::get<HtmlPreviewImage>(inlines[1]).source).reason,
            ImageSourceRejection::Remote);
  EXPECT_EQ(std::get<HtmlPreviewImage>(inlines[2]).alt, "broken");

  std::string big(2 * 1'048'576, 'a');
  EXPECT_TRUE(build_html_preview(nullptr, big).truncated);
  EXPECT_TRUE(build_html_preview(nullptr, "Version:0.9\r\nStartHTML:x\r\n").blocks.empty());
}

TEST(HtmlImageSource, Classification) {
  struct Case {
    std::string text;
    HtmlImageSource want;
  } cases[] = {
      {"   ", UnsupportedImageSource{"", ImageSourceRejection::Empty}},
      {"a\tb", UnsupportedImageSource{"a\tb", ImageSourceRejection::Malformed}},
      {"C:\\Pictures\\a.png", LocalImagePath{"C:\\Pictures\\a.png"}},
      {"/home/a.png", LocalImagePath{"/home/a.png"}},
      {"\\\\server\\share\\a.png", UnsupportedImageSource{"\\\\server\\share\\a.png", ImageSourceRejection::Remote}},
      {"HTTPS://x/a.png", UnsupportedImageSource{"HTTPS://x/a.png", ImageSourceRejection::Remote}},
      {"ftp:x", UnsupportedImageSource{"ftp:x", ImageSourceRejection::UnsupportedScheme}},
      {"C:a.png", UnsupportedImageSource{"C:a.png", ImageSourceRejection::UnsupportedScheme}},
      {"a.png", RelativeImageSource{"a.png"}},
      {"a.png?x=1", UnsupportedImageSource{"a.png?x=1", ImageSourceRejection::Malformed}},
      {"file:///C:/My%20Pictures/a.png", LocalImagePath{"C:/My Pictures/a.png"}},
      {"file://localhost/C:/a.png", LocalImagePath{"C:/a.png"}},
      {"file://C:/a.png", UnsupportedImageSource{"file://C:/a.png", ImageSourceRejection::Remote}},
      {"file:///C:/a%2", UnsupportedImageSource{"file:///C:/a%2", ImageSourceRejection::Malformed}},
      {"data:image/svg+xml,<svg/>", UnsupportedImageSource{"data:image/svg+xml,<svg/>", ImageSourceRejection::UnsupportedScheme}},
      {"DATA:IMAGE/PNG;BASE64,AAAA", DataUrlImageSource{"image/png", "DATA:IMAGE/PNG;BASE64,AAAA"}},
  };
  for (const auto& c : cases) EXPECT_EQ(classify_image_source(c.text), c.want) << c.text;
}

class HtmlPreviewImages : public testing::ResourceDriveTest {};

TEST_F(HtmlPreviewImages, LocalAndInlinePicturesLoadOnce) {
  auto bmp = image::testing::encode_bmp(image::testing::pattern_image(4, 3));
  write("C:\\pics\\a.bmp", std::string(bmp.begin(), bmp.end()));
  auto png = image::testing::encode_bmp(image::testing::pattern_image(2, 2));
  std::string data = "data:image/bmp;base64," + base64(png);
  auto document = build_html_preview(&fs(), "<img src=\"C:\\pics\\a.bmp\"><img src=\"C:\\pics\\a.bmp\"><img src=\"" + data +
                                                "\"><img src=\"C:\\pics\\missing.png\">");
  ASSERT_EQ(document.images.size(), 2u);
  EXPECT_EQ(document.images.at("C:\\pics\\a.bmp").width, 4);
  ASSERT_TRUE(document.image_registration);
  EXPECT_TRUE(encoded_image_is_held(document.images.at(data).image->id));
}

}  // namespace
}  // namespace vantrell::ui
