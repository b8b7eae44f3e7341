#include "http/loopback_access.h"

#include <gtest/gtest.h>

#include <cctype>

#include "http/loopback_guard.h"
#include "http/responses.h"

namespace vantrell::http {
namespace {

const std::string kOrigin = "https://" + std::string(accepted_origin_host);
const std::string kHttpOrigin = "http://" + std::string(accepted_origin_host);

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

struct Case {
  std::string name;
  std::string method;
  HeaderList headers;
  LoopbackVerdict::Kind verdict;
  std::string authority = {};
};

TEST(LoopbackAccess, EveryEdgeRow) {
  using V = LoopbackVerdict;
  const Case cases[] = {
      {"no headers at all", "POST", {}, V::Allow},
      {"LocalHost with port", "GET", {{"Host", "LocalHost:28965"}}, V::Allow},
      {"127.0.0.1:65535", "GET", {{"host", "127.0.0.1:65535"}}, V::Allow},
      {"[::1]", "GET", {{"Host", "[::1]"}}, V::Allow},
      {"leading zeros", "GET", {{"Host", "localhost:080"}}, V::Allow},
      {"trailing dot", "GET", {{"Host", "localhost."}}, V::Refuse},
      {"127.1", "GET", {{"Host", "127.1"}}, V::Refuse},
      {"0.0.0.0", "GET", {{"Host", "0.0.0.0"}}, V::Refuse},
      {"long IPv6", "GET", {{"Host", "[0:0:0:0:0:0:0:1]"}}, V::Refuse},
      {"::1 bare", "GET", {{"Host", "::1"}}, V::Refuse},
      {"colon without port", "GET", {{"Host", "localhost:"}}, V::Refuse},
      {"port 0", "GET", {{"Host", "localhost:0"}}, V::Refuse},
      {"port 65536", "GET", {{"Host", "localhost:65536"}}, V::Refuse},
      {"signed port", "GET", {{"Host", "localhost:+80"}}, V::Refuse},
      {"user information", "GET", {{"Host", "user@localhost"}}, V::Refuse},
      {"empty host", "GET", {{"Host", ""}}, V::Refuse},
      {"foreign host", "GET", {{"Host", "evil.example"}}, V::Refuse},
      {"control byte in host", "GET", {{"Host", "localhost\x01"}}, V::Refuse},
      {"two hosts", "GET", {{"Host", "localhost"}, {"host", "localhost"}}, V::Refuse},
      {"absolute-form foreign authority", "GET", {{"Host", "localhost"}}, V::Refuse, "evil.example"},
      {"absolute-form loopback authority", "GET", {{"Host", "localhost"}}, V::Allow, "127.0.0.1:9"},
      {"accepted origin", "POST", {{"Origin", kOrigin}, {"Sec-Fetch-Site", "cross-site"}}, V::AllowWithOrigin},
      {"accepted http origin", "DELETE", {{"Origin", kHttpOrigin}}, V::AllowWithOrigin},
      {"origin null", "GET", {{"Origin", "null"}}, V::Refuse},
      {"loopback page origin", "GET", {{"Origin", "http://localhost:8080"}}, V::Refuse},
      {"origin trailing slash", "GET", {{"Origin", kOrigin + "/"}}, V::Refuse},
      {"origin host case", "GET", {{"Origin", upper(kOrigin)}}, V::Refuse},
      {"empty origin", "GET", {{"Origin", ""}}, V::Refuse},
      {"two origins", "GET", {{"Origin", kOrigin}, {"Origin", kOrigin}}, V::Refuse},
      {"referer cross-site GET", "GET", {{"Referer", kOrigin + "/page?x"}, {"Sec-Fetch-Site", "cross-site"}},
       V::Allow},
      {"referer cross-site POST", "POST", {{"Referer", kOrigin + "/page"}, {"Sec-Fetch-Site", "cross-site"}},
       V::Refuse},
      {"referer scheme capitals", "GET", {{"Referer", "HTTPS://" + std::string(accepted_origin_host) + "/p"}},
       V::Allow},
      {"referer with port", "GET", {{"Referer", kOrigin + ":443/p"}}, V::Refuse},
      {"referer with user", "GET", {{"Referer", "https://u@" + std::string(accepted_origin_host) + "/"}},
       V::Refuse},
      {"foreign referer without fetch metadata", "GET", {{"Referer", "https://evil.example/"}}, V::Refuse},
      {"relative referer", "GET", {{"Referer", "/page"}}, V::Refuse},
      {"two referers", "GET", {{"Referer", kOrigin}, {"Referer", kOrigin}}, V::Refuse},
      {"typed address", "GET", {{"Sec-Fetch-Site", "none"}}, V::Allow},
      {"typed address capital", "GET", {{"Sec-Fetch-Site", "None"}}, V::Refuse},
      {"same-origin HEAD", "HEAD", {{"Sec-Fetch-Site", "same-origin"}}, V::Allow},
      {"same-site without referer", "GET", {{"Sec-Fetch-Site", "same-site"}}, V::Refuse},
      {"empty fetch site", "GET", {{"Sec-Fetch-Site", ""}}, V::Refuse},
      {"invisible fetch site with referer", "GET", {{"Sec-Fetch-Site", "n\x80"}, {"Referer", kOrigin}}, V::Allow},
      {"invisible fetch site without referer", "GET", {{"Sec-Fetch-Site", "n\x80"}}, V::Refuse},
      {"mode navigate alone", "GET", {{"Sec-Fetch-Mode", "navigate"}}, V::Refuse},
      {"mode navigate with referer", "GET", {{"Sec-Fetch-Mode", "navigate"}, {"Referer", kOrigin + "/"}}, V::Allow},
      {"two fetch sites", "GET", {{"Sec-Fetch-Site", "none"}, {"Sec-Fetch-Site", "none"}}, V::Refuse},
      {"two fetch dests", "GET", {{"Sec-Fetch-Dest", "empty"}, {"Sec-Fetch-Dest", "empty"}}, V::Refuse},
      {"fetch metadata with POST", "POST", {{"Sec-Fetch-Site", "same-origin"}}, V::Refuse},
  };
  for (const Case& c : cases) {
    ApiRequest request;
    request.method = c.method;
    request.headers = c.headers;
    request.authority = c.authority;
    const LoopbackVerdict verdict = check_loopback_access(request);
    EXPECT_EQ(verdict.kind, c.verdict) << c.name;
    if (verdict.kind == V::AllowWithOrigin) {
      EXPECT_EQ(verdict.origin, header_value(c.headers, "origin")) << c.name;
    }
  }
}

TEST(LoopbackGuard, FinishesAnswersItPassedOn) {
  ApiRequest request;
  request.method = "GET";
  request.path = "/api/x";
  request.headers = {{"Origin", kOrigin}};
  const auto answer_with = [&](ApiResponse response) {
    return loopback_guard(request, [&](const ApiRequest&) { return response; });
  };
  ApiResponse vary{200, {{"Vary", "Accept-Encoding"}, {"Content-Type", "application/json"}}, "{}"};
  const ApiResponse finished = answer_with(vary);
  EXPECT_EQ(finished.headers[0], (std::pair<std::string, std::string>{"Vary", "Accept-Encoding"}));
  EXPECT_EQ(header_value(finished.headers, "content-type"), "application/json; charset=utf-8");
  EXPECT_EQ(finished.headers[2], (std::pair<std::string, std::string>{"Vary", "Origin"}));
  EXPECT_EQ(header_value(finished.headers, "access-control-allow-origin"), kOrigin);

  const ApiResponse spaced = answer_with(ApiResponse{400, {{"Content-Type", "text/plain"}}, "  a few words \n"});
  EXPECT_EQ(spaced.status, 500u);
  EXPECT_EQ(spaced.body, R"({"error":"a few words"})");
  const ApiResponse json_case = answer_with(ApiResponse{400, {{"Content-Type", "Application/JSON"}}, "{}"});
  EXPECT_EQ(json_case.status, 400u);
  EXPECT_EQ(header_value(json_case.headers, "content-type"), "Application/JSON");
  const ApiResponse too_long = answer_with(ApiResponse{422, {}, std::string(65'537, 'a')});
  EXPECT_EQ(too_long.body, R"({"error":"Invalid JSON."})");
  const ApiResponse invalid = answer_with(ApiResponse{422, {}, "bad \xff byte"});
  EXPECT_EQ(invalid.body, "{\"error\":\"bad \xEF\xBF\xBD byte\"}");
}

TEST(Responses, PlainErrorsCharsetAndNotFound) {
  struct PlainCase {
    unsigned status;
    std::optional<std::string> type;
    bool plain;
  };
  const PlainCase plain_cases[] = {
      {422, "APPLICATION/JSON; charset=utf-8", false}, {422, "text/plain; charset=utf-8", true},
      {400, std::nullopt, true},  {400, "", true},     {400, "application/json\x01", true},
      {404, "text/plain", false}, {500, std::nullopt, false},
  };
  for (const auto& c : plain_cases) {
    ApiResponse response{c.status, {}, {}};
    if (c.type) response.headers.emplace_back("Content-Type", *c.type);
    EXPECT_EQ(is_plain_error_answer(response), c.plain) << c.status << " " << c.type.value_or("<none>");
  }
  for (std::string_view type : {"Application/JSON", "application/json; charset=latin1", "image/png"}) {
    HeaderList headers{{"Content-Type", std::string(type)}};
    add_json_charset(headers);
    EXPECT_EQ(headers[0].second, type);
  }
  EXPECT_TRUE(not_found_response("/API/MENU/x").body.empty());
  EXPECT_EQ(not_found_response("/api/menu").body, R"({"error":"Not found"})");
  EXPECT_EQ(not_found_response("/api/menu/").status, 404u);
}

TEST(Responses, ByteRanges) {
  std::string content(1000, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>('a' + i % 26);
  struct Case {
    std::optional<std::string_view> range;
    unsigned status;
    std::string_view content_range;
    std::size_t first;
    std::size_t length;
  };
  const Case cases[] = {
      {"bytes=0-99", 206, "bytes 0-99/1000", 0, 100},
      {"bytes=-100", 206, "bytes 900-999/1000", 900, 100},
      {"bytes=900-", 206, "bytes 900-999/1000", 900, 100},
      {"bytes=900", 206, "bytes 900-999/1000", 900, 100},
      {"bytes=0-5000", 206, "bytes 0-999/1000", 0, 1000},
      {"bytes=0-99,200-299", 206, "bytes 0-99/1000", 0, 100},
      {" bytes= +5-+9 ", 206, "bytes 5-9/1000", 5, 5},
      {"bytes=-2000", 206, "bytes 0-999/1000", 0, 1000},
      {"bytes=1000-1001", 416, "bytes */1000", 0, 0},
      {"bytes=-0", 416, "bytes */1000", 0, 0},
      {"bytes=5-3", 416, "bytes */1000", 0, 0},
      {"bytes=x-3", 416, "bytes */1000", 0, 0},
      {"bytes=", 416, "bytes */1000", 0, 0},
      {"bytes", 200, "", 0, 1000},
      {"Bytes=0-99", 200, "", 0, 1000},
      {"bytes=0-99\x80", 200, "", 0, 1000},
      {std::nullopt, 200, "", 0, 1000},
  };
  for (const auto& c : cases) {
    const ApiResponse response = byte_range_response("GET", "image/png", content, c.range);
    const std::string label(c.range.value_or("<none>"));
    EXPECT_EQ(response.status, c.status) << label;
    EXPECT_EQ(header_value(response.headers, "content-range").value_or(""), c.content_range) << label;
    EXPECT_EQ(response.body, content.substr(c.first, c.length)) << label;
    EXPECT_EQ(header_value(response.headers, "accept-ranges"), "bytes") << label;
    if (c.status == 416) {
      EXPECT_FALSE(header_value(response.headers, "content-type")) << label;
    }
  }
  EXPECT_EQ(byte_range_response("GET", "image/png", "", "bytes=0-1").status, 416u);
  const ApiResponse empty = byte_range_response("GET", "image/png", "", std::nullopt);
  EXPECT_EQ(header_value(empty.headers, "content-length"), "0");
  const ApiResponse head = byte_range_response("HEAD", "image/png", content, "bytes=0-99");
  EXPECT_EQ(head.status, 206u);
  EXPECT_EQ(header_value(head.headers, "content-length"), "100");
  EXPECT_TRUE(head.body.empty());
  EXPECT_EQ(byte_range_response("GET", "image/\x7f", content, std::nullopt).body, "failed to parse header value");
  const ApiResponse whole_head = bytes_response("HEAD", "image/png", content);
  EXPECT_EQ(header_value(whole_head.headers, "content-length"), "1000");
  EXPECT_TRUE(whole_head.body.empty());
  EXPECT_EQ(bytes_response("GET", "image/png", content).body, content);
  EXPECT_EQ(bytes_response("GET", "bad\ntype", content).status, 500u);
}

}  // namespace
}  // namespace vantrell::http
