#include "core/clipboard_formats/content_links.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

// "text@start-end" of every link, joined by " ".
std::string described(std::string_view text) {
  std::string out;
  for (const ContentLink& link : scan_content_links(text)) {
    if (!out.empty()) out += ' ';
    out += link.text + "@" + std::to_string(link.start) + "-" + std::to_string(link.end);
  }
  return out;
}

TEST(ContentLinks, MarkdownLinksGiveTheirDestinationOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"[docs](example.com/guide)", "https://example.com/guide@7-24"},
      {"[x](<https://a.example/p> \"title\")", "https://a.example/p@5-24"},
      {"[x](https://a.example/p 'example.org')", "https://a.example/p@4-23"},
      {"[x](https://a.example/p (t(x)))", "https://a.example/p@4-23"},
      {"see[x](example.com)", "https://example.com/@7-18"},
      {"[x](example.com)\\more", ""},
      {"[x](https://example.com)\\more", "https://example.com/@4-23"},
      {"x:[y](example.com)", ""},
      {"[label.example.org](C:\\x)", ""},
      {"[x](a.example (", ""},
      {"[x](<a.example) b.com", "https://b.com/@16-21"},
      {"[a](x.net) [b](y.org)", "https://x.net/@4-9 https://y.org/@15-20"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(described(in), out) << in;
}

TEST(ContentLinks, EmphasisMarkersStayOutsideLinks) {
  const std::pair<const char*, const char*> cases[] = {
      {"**example.com**", "https://example.com/@2-13"},
      {"**example.com**.", "https://example.com/@2-13"},
      {"__example.com__ and ~~www.example.org~~", "https://example.com/@2-13 https://www.example.org/@22-37"},
      {"https://a.example/x__y__z", "https://a.example/x__y__z@0-25"},
      {"**example.com", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(described(in), out) << in;
}

TEST(ContentLinks, LinesAndOverlaps) {
  EXPECT_EQ(described("file:///C:/x.txt"), "C:\\x.txt@0-16");
  EXPECT_EQ(described("a.com\r\nb.com\rc.com\u2028d.com"),
            "https://a.com/@0-5 https://b.com/@7-12 https://c.com/@13-18 https://d.com/@21-26");
  EXPECT_EQ(described("C:\\x y:\\z"), "C:\\x y@0-6");
  EXPECT_EQ(described("\\\\server\\share\\C:\\x"), "\\\\server\\share\\C@0-16");
  EXPECT_EQ(described(""), "");
}

TEST(ContentLinks, WebLinkTest) {
  EXPECT_FALSE(text_has_web_link("C:\\dir\\file.txt"));
  EXPECT_TRUE(text_has_web_link("x example.com"));
  EXPECT_TRUE(text_has_web_link("first line\nHTTPS://localhost"));
  EXPECT_FALSE(text_has_web_link("no link here\nnor.txt"));
  EXPECT_FALSE(text_has_web_link(""));
}

TEST(ContentLinks, Utf16RangesToBytes) {
  const std::string text = "a\U0001F600b\u00E9";  // 1 + 4 + 1 + 2 bytes; 1 + 2 + 1 + 1 units
  using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;
  EXPECT_EQ(utf16_ranges_to_byte_ranges(text, {{1, 2}}), (Ranges{{1, 5}}));
  EXPECT_EQ(utf16_ranges_to_byte_ranges(text, {{2, 4}, {0, 2}}), (Ranges{{0, 6}}));
  EXPECT_EQ(utf16_ranges_to_byte_ranges(text, {{-5, 1}}), (Ranges{{0, 1}}));
  EXPECT_EQ(utf16_ranges_to_byte_ranges(text, {{3, 3}, {4, 2}}), Ranges{});
  EXPECT_EQ(utf16_ranges_to_byte_ranges(text, {{4, 100}, {0, 1}}), (Ranges{{0, 1}, {6, 8}}));
  EXPECT_EQ(utf16_ranges_to_byte_ranges(text, {{0, 1}, {1, 2}}), (Ranges{{0, 5}}));
  EXPECT_EQ(utf16_ranges_to_byte_ranges("", {{0, 1}}), Ranges{});
}

}  // namespace
}  // namespace vantrell
