#include "core/base/url.h"

#include <gtest/gtest.h>

namespace vantrell::url {
namespace {

TEST(UrlHost, ParsesDomainsNumbersAndLiterals) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"Example.COM", "example.com"},
      {"ex%41mple", "example"},
      {"b\xc3\x9c" "cher.de", "xn--bcher-kva.de"},            // international name in its ASCII form
      {"\xef\xbd\x8c\xef\xbd\x8f" "calhost", "localhost"},    // full-width letters map to ASCII
      {"1.2.3.4", "1.2.3.4"},
      {"0x7f.1", "127.0.0.1"},                                // hexadecimal, short form
      {"0300.0250.1.1.", "192.168.1.1"},                      // octal parts, trailing dot
      {"4294967295", "255.255.255.255"},
      {"[::1]", "[::1]"},
      {"[FE80::1]", "[fe80::1]"},
      {"1.2.3.999", std::nullopt},                            // ends in a number that is no IPv4 address
      {"4294967296", std::nullopt},
      {"1.2.3.4.5", std::nullopt},
      {"1.2.0x", "1.2.0.0"},                                  // a bare "0x" is zero
      {"1.09", std::nullopt},                                 // 09 is no octal number
      {"exa mple", std::nullopt},
      {"a%2fb", std::nullopt},                                // decodes to a forbidden character
      {"%ff", std::nullopt},                                  // decodes to invalid UTF-8
      {"", std::nullopt},
      {"[::1", std::nullopt},
      {"[]", std::nullopt},
      {"[::g]", std::nullopt},
      {"%5B::1%5D", std::nullopt},                            // a literal only when written with brackets
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(parse_host(input), expected) << input;
}

TEST(UrlText, CleaningSchemesAndPercentEncoding) {
  EXPECT_EQ(clean_input(" \x01h\tt\rt\np:/ /\x1f "), "http:/ /");
  EXPECT_EQ(scheme_of("HTTPS://x"), "https");
  EXPECT_EQ(scheme_of("svn+SSH:x"), "svn+ssh");
  for (const char* none : {"", "1http://x", "no scheme", "http//x", ":x"}) EXPECT_EQ(scheme_of(none), std::nullopt) << none;

  EXPECT_EQ(percent_decode("a%20b%E4%b8%AD%2"), "a b\xe4\xb8\xad%2");
  EXPECT_EQ(percent_decode("%zz%%41"), "%zz%A");
  EXPECT_EQ(percent_encode_segment("a b#%?\"<>`{}\x7f\xe4\xb8\xad/:;"), "a%20b%23%25%3F%22%3C%3E%60%7B%7D%7F%E4%B8%AD/:;");
  const std::string every_byte = [] {
    std::string s;
    for (int b = 1; b < 256; ++b) s += static_cast<char>(b);
    return s;
  }();
  EXPECT_EQ(percent_decode(percent_encode_segment(every_byte)), every_byte);
}

TEST(FileUrl, SplitsHostPathQueryAndFragment) {
  struct Case {
    const char* input;
    std::string host;
    bool localhost;
    std::vector<std::string> path;
    bool query;
    bool fragment;
  };
  const Case cases[] = {
      {"file:///C:/a%20b/c", "", false, {"C:", "a%20b", "c"}, false, false},
      {" FILE:\\\\\\c|\\x\t\\y ", "", false, {"c:", "x", "y"}, false, false},
      {"file://C:/x", "", false, {"C:", "x"}, false, false},
      {"file:/C:/x?q#f", "", false, {"C:", "x"}, true, true},
      {"file:///C:/x#a?b", "", false, {"C:", "x"}, false, true},
      {"file://LOCALHOST/C:/x", "", true, {"C:", "x"}, false, false},
      {"file://Server/share/d/", "server", false, {"share", "d", ""}, false, false},
      {"file://server/C|/x", "server", false, {"C|", "x"}, false, false},  // a drive only without a host
      {"file:///C:/a/../b/./c/.", "", false, {"C:", "b", "c", ""}, false, false},
      {"file:///C:/a/%2E%2e/b/%2e", "", false, {"C:", "b", ""}, false, false},
      {"file:///C:/../../x", "", false, {"C:", "x"}, false, false},  // ".." never removes the drive
      {"file:///C:/a/..", "", false, {"C:", ""}, false, false},
      {"file:///", "", false, {""}, false, false},
  };
  for (const Case& c : cases) {
    auto url = parse_file_url(c.input);
    ASSERT_TRUE(url) << c.input;
    EXPECT_EQ(url->host, c.host) << c.input;
    EXPECT_EQ(url->localhost, c.localhost) << c.input;
    EXPECT_EQ(url->path, c.path) << c.input;
    EXPECT_EQ(url->has_query, c.query) << c.input;
    EXPECT_EQ(url->has_fragment, c.fragment) << c.input;
  }
  for (const char* refused : {"file:C:/x", "file:", "http://x/C:/y", "files:///C:/x", "file://exa mple/x",
                              "file://1.2.3.999/x", "file://[::1/x"}) {
    EXPECT_EQ(parse_file_url(refused), std::nullopt) << refused;
  }
}

}  // namespace
}  // namespace vantrell::url
