// The pure pieces: body readers, multipart, LAN addressing, port search.
#include <gtest/gtest.h>

#include "http/body_readers.h"
#include "http/lan_addressing.h"
#include "http/loopback_listener.h"
#include "http/multipart.h"

namespace vantrell::http {
namespace {

TEST(BodyReaders, BlankNullAndErrors) {
  for (std::string_view body : {"", "   ", "\xE3\x80\x80\n"}) {
    auto parsed = parse_json_body(body);
    ASSERT_TRUE(parsed);
    EXPECT_FALSE(parsed->has_value());
    EXPECT_FALSE(parse_json_body_lenient(body));
  }
  auto null = parse_json_body("null");
  ASSERT_TRUE(null && null->has_value());
  EXPECT_TRUE((*null)->is_null());
  auto broken = parse_json_body("{\"a\":");
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().message, "EOF while parsing a value at line 1 column 5");
  EXPECT_EQ(parse_json_body("\"a\xC3\"").error().message, "invalid utf-8 sequence of 1 bytes from index 2");
  EXPECT_EQ(parse_json_body("\"a\xE2\x82").error().message, "incomplete utf-8 byte sequence from index 2");
  auto refusal = parse_json_body_or_error("{");
  ASSERT_FALSE(refusal);
  EXPECT_EQ(refusal.error().status, 500u);
  for (std::string_view type : {"application/json", "Application/JSON; charset=utf-8", "application/ld+json"}) {
    EXPECT_TRUE(is_json_content_type(type)) << type;
  }
  for (std::string_view type : {"text/json", "application/jsonx", "application/+json", ""}) {
    EXPECT_FALSE(is_json_content_type(type)) << type;
  }
}

TEST(Multipart, ExtractsTheFilePart) {
  const std::string part = "--xyz\r\nContent-Disposition: form-data; name=\"file\"; filename=\"bg.png\"\r\n"
                           "Content-Type: image/png\r\n\r\nPNGDATA\r\n--xyz--\r\n";
  struct Case {
    std::string name;
    std::string body;
    std::string type;
    std::optional<MultipartFile> expected;
  };
  const Case cases[] = {
      {"quoted boundary", part, "multipart/form-data; boundary=\"xyz\"", MultipartFile{"PNGDATA", "bg.png"}},
      {"no space", part, "multipart/form-data;boundary=xyz", MultipartFile{"PNGDATA", "bg.png"}},
      {"capital B", part, "multipart/form-data; Boundary=xyz", MultipartFile{"PNGDATA", "bg.png"}},
      {"upper-case name", part, "multipart/form-data; BOUNDARY=xyz", std::nullopt},
      {"empty boundary", part, "multipart/form-data; boundary=\"\"", std::nullopt},
      {"filename first",
       "--xyz\r\nContent-Disposition: form-data; filename=\"a.png\"; name=\"file\"\r\n\r\nX\r\n--xyz--",
       "multipart/form-data; boundary=xyz", std::nullopt},
      {"lower-case header",
       "--xyz\r\ncontent-disposition: form-data; name=\"file\"; filename=\"a.png\"\r\n\r\nX\r\n--xyz--",
       "multipart/form-data; boundary=xyz", std::nullopt},
      {"later file name",
       "--xyz\r\nContent-Disposition: form-data; name=\"file\"\r\n\r\nDATA\r\n--xyz\r\n"
       "Content-Disposition: form-data; name=\"other\"; filename=\"late.png\"\r\n\r\nY\r\n--xyz--",
       "multipart/form-data; boundary=xyz", MultipartFile{"DATA", "late.png"}},
      {"no closing delimiter", "--xyz\r\nContent-Disposition: form-data; name=\"file\"\r\n\r\nTAIL\r\n-",
       "multipart/form-data; boundary=xyz", MultipartFile{"TAIL\r\n-", ""}},
      {"invalid name bytes",
       "--xyz\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a\xff.png\"\r\n\r\nX\r\n--xyz",
       "multipart/form-data; boundary=xyz", MultipartFile{"X", "a\xEF\xBF\xBD.png"}},
      {"no header end", "--xyz\r\nContent-Disposition: form-data; name=\"file\"\r\nX", "multipart/form-data; boundary=xyz",
       std::nullopt},
      {"42 bytes", std::string(42, 'a'), "multipart/form-data; boundary=xyz", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(extract_multipart_file(c.body, c.type), c.expected) << c.name;
}

TEST(LanAddressing, BindAddressFollowsTheIsolationSwitch) {
  const Ipv4 loopback{127, 0, 0, 1};
  const Ipv4 any{0, 0, 0, 0};
  EXPECT_EQ(lan_bind_address(platform::Environment(platform::Environment::Variables{{"VANTRELL_DRAV_ISOLATED", "1"}})), loopback);
  for (std::string_view value : {"1 ", "true", "0", "01", "", "\xff"}) {
    EXPECT_EQ(lan_bind_address(platform::Environment(platform::Environment::Variables{{"VANTRELL_DRAV_ISOLATED", std::string(value)}})), any) << value;
  }
  EXPECT_EQ(lan_bind_address(platform::Environment()), any);
}

TEST(LanAddressing, DiscoveryTargets) {
  const Ipv4 group = kDiscoveryGroup;
  const Ipv4 limited = kLimitedBroadcast;
  struct Case {
    std::string name;
    Ipv4 bind;
    std::vector<InterfaceAddress> interfaces;
    DiscoveryTargets expected;
  };
  const Case cases[] = {
      {"isolated", {127, 0, 0, 1}, {{{192, 168, 1, 20}, 24}}, {}},
      {"no interfaces", {0, 0, 0, 0}, {}, {{}, {group, limited}}},
      {"one /24", {0, 0, 0, 0}, {{{192, 168, 1, 20}, 24}}, {{{192, 168, 1, 20}}, {{192, 168, 1, 255}, group, limited}}},
      {"/8", {0, 0, 0, 0}, {{{10, 0, 0, 5}, 8}}, {{{10, 0, 0, 5}}, {{10, 255, 255, 255}, group, limited}}},
      {"/31 and /32",
       {0, 0, 0, 0},
       {{{192, 168, 1, 20}, 31}, {{192, 168, 1, 21}, 32}},
       {{{192, 168, 1, 20}, {192, 168, 1, 21}}, {group, limited}}},
      {"network and broadcast addresses",
       {0, 0, 0, 0},
       {{{192, 168, 1, 0}, 24}, {{192, 168, 1, 255}, 24}},
       {{{192, 168, 1, 0}, {192, 168, 1, 255}}, {group, limited}}},
      {"two adapters one subnet",
       {0, 0, 0, 0},
       {{{192, 168, 1, 20}, 24}, {{192, 168, 1, 30}, 24}},
       {{{192, 168, 1, 20}, {192, 168, 1, 30}}, {{192, 168, 1, 255}, group, limited}}},
      {"nothing usable",
       {0, 0, 0, 0},
       {{{127, 0, 0, 1}, 8}, {{0, 0, 0, 0}, 0}, {{224, 0, 0, 251}, 24}},
       {{}, {group, limited}}},
      {"broadcast into 127", {0, 0, 0, 0}, {{{64, 1, 2, 3}, 1}}, {{{64, 1, 2, 3}}, {group, limited}}},
      {"link-local", {0, 0, 0, 0}, {{{169, 254, 10, 20}, 16}}, {{{169, 254, 10, 20}}, {{169, 254, 255, 255}, group, limited}}},
  };
  for (const auto& c : cases) EXPECT_EQ(discovery_targets(c.bind, c.interfaces), c.expected) << c.name;
}

// Holds the given ports with plain loopback sockets; skips the test when one
// of them is in use by someone else.
class PortSearchTest : public ::testing::Test {
 protected:
  bool hold(std::uint16_t first, std::uint16_t last) {
    for (std::uint32_t port = first; port <= last; ++port) {
      auto listener = bind_loopback_port(static_cast<std::uint16_t>(port));
      if (!listener) return false;
      held.push_back(std::move(*listener));
    }
    return true;
  }
  std::vector<LoopbackListener> held;
};

TEST_F(PortSearchTest, SkipsHeldAndReservedPorts) {
  if (!hold(28965, 28966)) GTEST_SKIP() << "ports 28965-28966 are in use on this machine";
  auto found = find_loopback_port(28965);
  ASSERT_TRUE(found) << found.error().message;
  EXPECT_EQ(found->port(), 28967);
}

TEST_F(PortSearchTest, ReportsTheLastProbeWhenAllAreHeld) {
  // 18760..18823 without 18765 and 18776.
  for (std::uint32_t port = 18760; port < 18824; ++port) {
    if (port == 18765 || port == 18776) continue;
    if (!hold(static_cast<std::uint16_t>(port), static_cast<std::uint16_t>(port))) {
      GTEST_SKIP() << "port " << port << " is in use on this machine";
    }
  }
  auto found = find_loopback_port(18760);
  ASSERT_FALSE(found);
  EXPECT_EQ(found.error().message, "Address already in use");
}

TEST_F(PortSearchTest, Port28766IsACandidateAndTheRangeEndsBefore65535) {
  if (!hold(28720, 28765)) GTEST_SKIP() << "ports 28720-28765 are in use on this machine";
  auto found = find_loopback_port(28720);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->port(), 28766);
  auto none = find_loopback_port(65535);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().message, "no Vantrell Lisker loopback port available");
  held.clear();
  if (!hold(65500, 65534)) GTEST_SKIP() << "ports 65500-65534 are in use on this machine";
  auto top = find_loopback_port(65500);
  ASSERT_FALSE(top);  // the 35 candidates are held and 65535 is never tried
}

}  // namespace
}  // namespace vantrell::http
