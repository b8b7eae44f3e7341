#include "core/records/lan_peer_records.h"

#include <gtest/gtest.h>

#include "core/json/json_reader.h"
#include "core/json/json_writer.h"

namespace vantrell {
namespace {

constexpr std::string_view kPacket =
    R"({"protocol":"vyx-pelmodar","version":1,"kind":"announce","deviceId":"d1","alias":"Desk",)"
    R"("port":29766,"certificateFingerprint":"ab","pairingAvailable":false)";

std::string packet_error(std::string_view text) {
  auto r = lan_discovery_packet_from_json(text);
  return r ? std::string("(read)") : r.error().message;
}

TEST(LanDiscoveryPacketRecord, KindIsOptionalAndLenient) {
  auto none = lan_discovery_packet_from_json(std::string(kPacket) + "}");
  ASSERT_TRUE(none.has_value()) << none.error().message;
  EXPECT_FALSE(none->device_kind.has_value());
  EXPECT_EQ(lan_discovery_packet_to_json(*none), std::string(kPacket) + "}");
  EXPECT_EQ(lan_discovery_packet_to_value(*none).as_object()->size(), 8u);
  EXPECT_FALSE(lan_discovery_packet_from_json(std::string(kPacket) + R"(,"deviceKind":null})")->device_kind.has_value());

  for (std::string_view other : {R"("tablet")", R"("Desktop")", "2", R"({"a":[1]})"}) {
    auto packet = lan_discovery_packet_from_json(std::string(kPacket) + ",\"deviceKind\":" + std::string(other) + "}");
    ASSERT_TRUE(packet.has_value()) << other;
    EXPECT_EQ(packet->device_kind, DeviceKind::Unknown) << other;
    EXPECT_TRUE(lan_discovery_packet_to_json(*packet).ends_with(R"("pairingAvailable":false,"deviceKind":"unknown"})"));
  }
  EXPECT_EQ(lan_discovery_packet_from_json(std::string(kPacket) + R"(,"deviceKind":"laptop"})")->device_kind,
            DeviceKind::Laptop);

  LanDiscoveryPacket high_port = *none;
  high_port.port = 65535;
  EXPECT_NE(lan_discovery_packet_to_json(high_port).find(R"("port":65535,)"), std::string::npos);
  auto positional = lan_discovery_packet_from_json(R"(["p",2,"query","d","a",0,"f",true])");
  ASSERT_TRUE(positional.has_value()) << positional.error().message;
  EXPECT_EQ(positional->version, 2u);
  EXPECT_FALSE(positional->device_kind.has_value());
}

TEST(LanDiscoveryPacketRecord, Refusals) {
  const std::string base(kPacket);
  const struct {
    std::string text;
    std::string_view error_start;
  } cases[] = {
      {base + R"(,"port":1})", "duplicate field `port`"},
      {base + R"(,"extra":{"nested":[1,{}]}})", "(read)"},
      {R"({"protocol":"p","version":1,"Kind":"announce"})", "missing field `kind`"},
      {base.substr(0, base.find(R"("port")")) + R"("port":70000})", "invalid value: integer `70000`, expected u16"},
      {base.substr(0, base.find(R"("port")")) + R"("port":-1})", "invalid value: integer `-1`, expected u16"},
      {base.substr(0, base.find(R"("port")")) + R"("port":1.5})", "invalid type: floating point `1.5`, expected u16"},
      {base + R"(,"deviceKind":nul})", "expected ident"},
      {base + "} x", "trailing characters"},
      {base + R"(,"alias":null})", "duplicate field `alias`"},
      {R"({"alias":null})", "invalid type: null, expected a string"},
  };
  for (const auto& c : cases) EXPECT_TRUE(packet_error(c.text).starts_with(c.error_start)) << c.text << "\n" << packet_error(c.text);
}

json::Value parse(std::string_view text) {
  auto v = json::json_from_slice(text);
  EXPECT_TRUE(v.has_value()) << text;
  return v ? *v : json::Value();
}

constexpr std::string_view kPeerRequired =
    R"("deviceId":"d2","alias":"Laptop","baseUrl":"https://10.0.0.2:29766","certificateFingerprint":"cd",)"
    R"("lastSeenAtUtc":"2024-05-01T16:30:00+08:00","pairingAvailable":true)";

TEST(LanDiscoveredPeerRecord, DefaultsAndWrittenKeys) {
  auto peer = lan_discovered_peer_from_value(parse("{" + std::string(kPeerRequired) + "}"));
  ASSERT_TRUE(peer.has_value()) << peer.error().message;
  EXPECT_EQ(peer->clipboard_transport, ClipboardTransport::Push);
  EXPECT_FALSE(peer->paired);
  EXPECT_FALSE(peer->token.has_value());
  EXPECT_EQ(peer->device_kind, DeviceKind::Unknown);
  EXPECT_EQ(peer->last_seen_at_utc, (UtcDateTime{1'714'552'200, 0}));
  EXPECT_EQ(json::json_to_vec(lan_discovered_peer_to_value(*peer)),
            R"({"clipboardTransport":"push","deviceId":"d2","alias":"Laptop","baseUrl":"https://10.0.0.2:29766",)"
            R"("certificateFingerprint":"cd","lastSeenAtUtc":"2024-05-01T08:30:00Z","pairingAvailable":true,"paired":false,)"
            R"("online":false,"token":null,"inboundTokenHash":null,"pairedCertificateFingerprint":null,"deviceKind":"unknown"})");

  auto full = lan_discovered_peer_from_value(parse(
      "{" + std::string(kPeerRequired) +
      R"(,"clipboardTransport":"pull","paired":true,"token":"t","inboundTokenHash":null,"deviceKind":"phone"})"));
  ASSERT_TRUE(full.has_value()) << full.error().message;
  EXPECT_EQ(full->clipboard_transport, ClipboardTransport::Pull);
  EXPECT_EQ(full->token, "t");
  EXPECT_EQ(full->device_kind, DeviceKind::Phone);
  EXPECT_EQ(lan_discovered_peer_from_value(lan_discovered_peer_to_value(*full)), *full);
}

TEST(LanDiscoveredPeerRecord, Refusals) {
  auto error = [](std::string_view text) {
    auto r = lan_discovered_peer_from_value(parse(text));
    return r ? std::string("(read)") : r.error().message;
  };
  const std::string required(kPeerRequired);
  EXPECT_EQ(error("{" + required + R"(,"clipboardTransport":"Pull"})"), "unknown variant `Pull`, expected `push` or `pull`");
  EXPECT_EQ(error("{" + required + R"(,"deviceKind":7})"), "(read)");
  EXPECT_EQ(error("{" + required + R"(,"deviceKind":null})"), "(read)");
  EXPECT_EQ(error(R"({"alias":"a"})"), "missing field `deviceId`");
  EXPECT_EQ(error(R"({"deviceId":"d","baseUrl":"u"})"), "missing field `alias`");
  EXPECT_EQ(error("{" + required + R"(,"paired":null})"), "invalid type: null, expected a boolean");
  EXPECT_EQ(error("{" + required + R"(,"deviceId":"again"})"), "duplicate field `deviceId`");
  EXPECT_EQ(error(R"(["push","d"])"), "invalid length 2, expected struct LanDiscoveredPeer with 13 elements");
  EXPECT_EQ(error(R"([null,"d","a","u","f","2024-05-01T00:00:00Z",false])"),
            "invalid type: null, expected enum ClipboardTransport");
  EXPECT_EQ(error(R"(["pull","d","a","u","f","2024-05-01T00:00:00Z",false])"), "(read)");
}

}  // namespace
}  // namespace vantrell
