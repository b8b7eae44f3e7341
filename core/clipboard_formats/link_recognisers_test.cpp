#include "core/clipboard_formats/link_recognisers.h"

#include <gtest/gtest.h>

#include "core/clipboard_formats/domain_rules.h"

namespace vantrell {
namespace {

std::vector<ContentLink> scan(std::string_view text) {
  std::vector<ContentLink> out;
  scan_link_segment(text, 0, out);
  return out;
}

// The texts of the links found, joined by "|".
std::string texts(std::string_view text) {
  std::string joined;
  for (const ContentLink& link : scan(text)) joined += (joined.empty() ? "" : "|") + link.text;
  return joined;
}

TEST(LinkRecognisers, WebLinksWithAScheme) {
  const auto links = scan("Visit https://example.com/a?b=1.");
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0], (ContentLink{ContentLinkKind::Web, "https://example.com/a?b=1", 6, 31}));
  EXPECT_EQ(texts("HTTP://Example.COM"), "http://example.com/");
  EXPECT_EQ(texts("(see https://example.com/x)"), "https://example.com/x");
  EXPECT_EQ(texts("https://[::1]:8080/p"), "https://[::1]:8080/p");
  EXPECT_EQ(texts("https://a.example/c[1]"), "https://a.example/c");
  const auto glued = scan("foohttp://x.example");
  ASSERT_FALSE(glued.empty());
  EXPECT_EQ(glued[0].start, 3u);
  EXPECT_EQ(texts("https://readme.md"), "https://readme.md/");
}

TEST(LinkRecognisers, BareDomains) {
  const std::pair<const char*, const char*> cases[] = {
      {"example.com", "https://example.com/"},
      {"www.example.com/path", "https://www.example.com/path"},
      {"example.com.", "https://example.com/"},
      {"readme.md", ""},
      {"www.readme.md", "https://www.readme.md/"},
      {"mail me at someone@example.com", ""},
      {"见example.com", ""},
      {"见\uFF1Aexample.com", "https://example.com/"},
      {"example.com:0", ""},
      {"example.com:65536", ""},
      {"example.com:8080", "https://example.com:8080/"},
      {"192.168.1.1", ""},
      {"notes.txt", ""},
      {"a.nosuchtld", ""},
      {"x:example.com", ""},
      {"-a.example.com", ""},  // a hyphen is no boundary
      {"a-.example.com", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(texts(in), out) << in;
  const std::string long_host = std::string(1021, 'a') + ".com";  // 1,025 characters
  EXPECT_EQ(texts(long_host), "");
  EXPECT_EQ(texts("C:\\dir\\example.com"), "C:\\dir\\example.com");
}

TEST(LinkRecognisers, WindowsPaths) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Program Files\\App\\run.exe now", "C:\\Program Files\\App\\run.exe now"},
      {"c:/Users//me/", "C:\\Users\\me"},
      {"C:\\", ""},
      {"xC:\\a", ""},
      {"C:\\x y:\\z", "C:\\x y|Y:\\z"},
      {"\\\\server\\share\\dir\\f.txt", "\\\\server\\share\\dir\\f.txt"},
      {"\\\\server", ""},
      {"\\\\server\\\\share", ""},
      {"//server/share", ""},
      {"file:///C:/Program%20Files/a+b.txt", "C:\\Program Files\\a b.txt|C:\\Program%20Files\\a+b.txt"},
      {"file:///C:/a%zz", "C:\\a%zz"},
      {"file:///tmp/x", ""},
      {"file://server/share/x.txt", "\\\\server\\share\\x.txt"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(texts(in), out) << in;
  const auto file = scan("file:///C:/x.txt,");
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(file[0], (ContentLink{ContentLinkKind::FilePath, "C:\\x.txt", 0, 17}));
}

TEST(LinkRecognisers, PositionsAreOffsetByTheBase) {
  std::vector<ContentLink> out;
  scan_link_segment("go example.com", 100, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].start, 103u);
  EXPECT_EQ(out[0].end, 114u);
}

TEST(DomainRules, BuiltInDocumentAndReader) {
  const DomainRules& rules = domain_rules();
  EXPECT_GT(rules.tlds.size(), 1000u);
  for (const char* name : {"com", "md", "zip", "xn--55qx5d"}) EXPECT_TRUE(rules.tlds.contains(name)) << name;
  EXPECT_EQ(rules.ambiguous_file_suffixes.size(), 10u);
  EXPECT_FALSE(rules.tlds.contains("txt"));
  EXPECT_TRUE(read_domain_rules(R"({"x":1,"tlds":["a"],"ambiguousFileSuffixes":[]})").has_value());
  for (const char* bad : {R"({"tlds":["a"]})", R"({"tlds":["a"],"tlds":[],"ambiguousFileSuffixes":[]})",
                          R"({"tlds":[1],"ambiguousFileSuffixes":[]})", R"({"tlds":["a"],"ambiguousFileSuffixes":[]} x)",
                          "[]"})
    EXPECT_FALSE(read_domain_rules(bad).has_value()) << bad;
}

}  // namespace
}  // namespace vantrell
