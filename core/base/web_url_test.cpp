#include "core/base/web_url.h"

#include <gtest/gtest.h>

namespace vantrell::url {
namespace {

TEST(WebUrl, SerialisesAsTheStandardDoes) {
  const std::pair<const char*, const char*> cases[] = {
      {"HTTP://Example.COM", "http://example.com/"},
      {"https://example.com/a?b=1", "https://example.com/a?b=1"},
      {"https://example.com:443/x", "https://example.com/x"},
      {"http://example.com:8080", "http://example.com:8080/"},
      {"https://example.com:", "https://example.com/"},
      {"https:\\\\a.example\\b\\c", "https://a.example/b/c"},
      {"https://a.example/x/../y/./z/.", "https://a.example/y/z/"},
      {"https://a.example/%2E%2e", "https://a.example/"},
      {"https://a.example/a b\"<>`{}?q 'x#f `", "https://a.example/a%20b%22%3C%3E%60%7B%7D?q%20%27x#f%20%60"},
      {"https://u:p@a.example/", "https://u:p@a.example/"},
      {"https://a@b@a.example/", "https://a%40b@a.example/"},
      {"https://[::1]:8080/p", "https://[::1]:8080/p"},
      {"https://0x7f.1/", "https://127.0.0.1/"},
      {"https://bücher.example/ä", "https://xn--bcher-kva.example/%C3%A4"},
      {"  https://a.example/\t\n  ", "https://a.example/"},
  };
  for (const auto& [in, out] : cases) {
    const auto parsed = parse_web_url(in);
    ASSERT_TRUE(parsed.has_value()) << in;
    EXPECT_EQ(parsed->serialize(), out) << in;
  }
}

TEST(WebUrl, HostKindsAndRefusals) {
  EXPECT_EQ(parse_web_url("http://192.168.1.1/")->host_kind, HostKind::Ipv4);
  EXPECT_EQ(parse_web_url("http://[::1]/")->host_kind, HostKind::Ipv6);
  EXPECT_EQ(parse_web_url("http://a.example/")->host_kind, HostKind::Domain);
  EXPECT_EQ(parse_web_url("http://u@a.example/")->username, "u");
  for (const char* bad : {"ftp://a.example/", "https://", "https://u@/", "https://a.example:65536/",
                          "https://a.example:8a/", "https://a b.example/", "https://[zz]/", "mailto:a@b.example"})
    EXPECT_FALSE(parse_web_url(bad).has_value()) << bad;
}

}  // namespace
}  // namespace vantrell::url
