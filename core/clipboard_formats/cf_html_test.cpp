#include "core/clipboard_formats/cf_html.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

struct Offsets {
  std::uint64_t start_html, end_html, start_fragment, end_fragment;
};

Offsets offsets_of(std::string_view cf) {
  return Offsets{cf_html_header_offset(cf, "StartHTML:").value(), cf_html_header_offset(cf, "EndHTML:").value(),
                 cf_html_header_offset(cf, "StartFragment:").value(),
                 cf_html_header_offset(cf, "EndFragment:").value()};
}

TEST(CfHtml, BuildsTheHeaderAroundAWrappedFragment) {
  const std::string cf = build_cf_html("<b>x</b>", std::nullopt);
  const Offsets o = offsets_of(cf);
  EXPECT_EQ(o.start_html, 105u);
  EXPECT_EQ(o.start_fragment, 139u);
  EXPECT_EQ(o.end_fragment, 147u);
  EXPECT_EQ(o.end_html, 181u);
  EXPECT_EQ(cf.size(), 181u);
  EXPECT_EQ(cf.substr(105), "<html><body>\r\n<!--StartFragment--><b>x</b><!--EndFragment-->\r\n</body></html>");
  EXPECT_TRUE(cf.starts_with("Version:0.9\r\nStartHTML:0000000105\r\n"));
}

TEST(CfHtml, OffsetsPointAtTheFragmentForEveryInputShape) {
  const struct {
    std::string html;
    std::optional<std::string> url;
    std::string fragment;
  } cases[] = {
      {"<b>x</b>", std::nullopt, "<b>x</b>"},
      {"\xC3\xA9", std::nullopt, "\xC3\xA9"},
      {"<p>a</p>", " https://example.com/page \r", "<p>a</p>"},
      {"<!DOCTYPE html><html><body class=\"c\"><p>doc</p></body></html>", std::nullopt, "<p>doc</p>"},
      {"<html><head></head>no body</html>", std::nullopt, "<html><head></head>no body</html>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html);
    const std::string cf = build_cf_html(c.html, c.url);
    const Offsets o = offsets_of(cf);
    EXPECT_EQ(o.end_html, cf.size());
    EXPECT_EQ(cf.substr(o.start_fragment, o.end_fragment - o.start_fragment), c.fragment);
    EXPECT_EQ(cf.substr(o.start_html, 1), "<");
    const auto parts = parse_cf_html(cf);
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->fragment, c.fragment);
    EXPECT_EQ(parts->source_url, c.url ? std::optional<std::string>("https://example.com/page") : std::nullopt);
  }
}

TEST(CfHtml, MarkersGoInsideTheBodyOfADocument) {
  const std::string cf = build_cf_html("<html><body class=\"x\"><p>1</p></body></html>", std::nullopt);
  EXPECT_NE(cf.find("<body class=\"x\"><!--StartFragment--><p>1</p><!--EndFragment--></body>"), std::string::npos);
}

TEST(CfHtml, RebuildingCfHtmlKeepsItsBodyAndReplacesTheHeader) {
  const std::string first = build_cf_html("<i>y</i>", "http://old");
  const std::string again = build_cf_html(first, std::nullopt);
  EXPECT_EQ(again.substr(offsets_of(again).start_html), first.substr(offsets_of(first).start_html));
  EXPECT_EQ(cf_html_source_url(again), std::nullopt);  // the old SourceURL went with the old header
  const std::string with_url = build_cf_html(first, "http://new");
  EXPECT_EQ(cf_html_source_url(with_url), "http://new");
}

TEST(CfHtml, CfHtmlWithoutMarkersGetsThemFromItsOffsets) {
  // Header of 105 bytes: the fragment "x" sits at 109..110 of "<em>x</em>".
  const std::string cf =
      "Version:0.9\r\nStartHTML:0000000105\r\nEndHTML:0000000115\r\nStartFragment:0000000109\r\n"
      "EndFragment:0000000110\r\n<em>x</em>";
  ASSERT_EQ(parse_cf_html(cf)->fragment, "x");
  const std::string rebuilt = build_cf_html(cf, std::nullopt);
  EXPECT_EQ(parse_cf_html(rebuilt)->fragment, "x");
  EXPECT_NE(rebuilt.find("<em><!--StartFragment-->x<!--EndFragment--></em>"), std::string::npos);
}

TEST(CfHtml, ReadersAreLenientButNeverGuess) {
  EXPECT_TRUE(is_cf_html(" \xEF\xBB\xBFversion:1.0\r\n"));
  EXPECT_FALSE(is_cf_html("<html>"));
  EXPECT_EQ(cf_html_header_offset("StartFragment:  +0000000042 \r\n", "StartFragment:"), 42u);
  EXPECT_EQ(cf_html_header_offset("StartFragment:0x10\r\n", "StartFragment:"), std::nullopt);
  EXPECT_EQ(cf_html_header_offset("startfragment:10\r\n", "StartFragment:"), std::nullopt);
  EXPECT_EQ(cf_html_source_url("Version:0.9\r\nSourceURL:\r\n<html>"), std::nullopt);
  EXPECT_EQ(cf_html_source_url("Version:0.9\r\n<html>SourceURL:http://x\r\n"), std::nullopt);
  // Offsets in the wrong order give nothing.
  EXPECT_EQ(parse_cf_html("Version:0.9\r\nStartFragment:120\r\nEndFragment:100\r\n<p>" + std::string(200, 'a')),
            std::nullopt);
  // Markers in any letter case.
  EXPECT_EQ(parse_cf_html("Version:0.9\r\n<!--startfragment-->z<!--ENDFRAGMENT-->")->fragment, "z");
}

TEST(CfHtml, Utf16PrefixCutsBetweenCharacters) {
  EXPECT_EQ(utf16_prefix("ab\xF0\x9F\x98\x80", 3), "ab");
  EXPECT_EQ(utf16_prefix("ab\xF0\x9F\x98\x80", 4), "ab\xF0\x9F\x98\x80");
}

TEST(CfHtml, MergeKeepsTheEarlierDocumentAroundTheNewFragment) {
  const std::string earlier = build_cf_html(
      "<html><head><style>p{color:red}</style></head><body><div><!--StartFragment--><p>a</p><!--EndFragment--></div>"
      "</body></html>",
      "https://a.test/");
  const std::string merged = merge_cf_html_fragment(earlier, "<p>b</p>", std::nullopt);
  const auto parts = parse_cf_html(merged);
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->fragment, "<p>b</p>");
  EXPECT_EQ(parts->source_url, "https://a.test/") << "the earlier URL is kept";
  EXPECT_NE(merged.find("<style>p{color:red}</style></head><body><div><!--StartFragment--><p>b</p><!--EndFragment-->"
                        "</div>"),
            std::string::npos);
  EXPECT_EQ(*extract_cf_html_fragment(merged), (std::pair<std::size_t, std::size_t>{
                                                    *cf_html_header_offset(merged, "StartFragment:"),
                                                    *cf_html_header_offset(merged, "EndFragment:")}));

  struct Case {
    std::optional<std::string> earlier;
    std::string html;
    std::optional<std::string> url;
    std::string expected;  // "=earlier", or the fragment and URL of the result
  };
  const Case cases[] = {
      {earlier, "", std::nullopt, ""},
      {earlier, earlier, std::nullopt, "=earlier"},
      {earlier, "<p>a</p>", std::nullopt, "=earlier"},
      {earlier, "<p>a</p>", "https://b.test/", "<p>a</p>|https://b.test/"},
      {std::nullopt, "<b>x</b>", std::nullopt, "<b>x</b>|"},
      {"plain text", "<b>x</b>", std::nullopt, "<b>x</b>|"},
      {earlier, "<html><body>doc</body></html>", std::nullopt, "doc|https://a.test/"},
      {earlier, build_cf_html("<i>own</i>", "https://own.test/"), std::nullopt, "<i>own</i>|https://own.test/"},
  };
  for (const Case& c : cases) {
    const std::string result = merge_cf_html_fragment(
        c.earlier ? std::optional<std::string_view>(*c.earlier) : std::nullopt, c.html,
        c.url ? std::optional<std::string_view>(*c.url) : std::nullopt);
    if (c.expected.empty()) {
      EXPECT_EQ(result, "");
    } else if (c.expected == "=earlier") {
      EXPECT_EQ(result, *c.earlier) << c.html;
    } else {
      const auto got = parse_cf_html(result);
      ASSERT_TRUE(got) << result;
      EXPECT_EQ(got->fragment + "|" + got->source_url.value_or(""), c.expected) << c.html;
    }
  }
}

}  // namespace
}  // namespace vantrell
