#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/base/date_time.h"
#include "core/base/error.h"
#include "core/json/json_record.h"
#include "core/records/lan_records.h"

// The two records that describe other devices of the LAN feature: the
// discovery packet a device sends about itself, and the stored record of a
// known peer.
namespace vantrell {

// One discovery datagram's payload. Every key but `deviceKind` is required;
// the device kind is read leniently (see DeviceKind), null or a missing key
// being no kind, and a packet without a kind is written without the key.
struct LanDiscoveryPacket {
  std::string protocol;
  std::uint32_t version = 0;
  std::string kind;  // "announce" or "query" as this system writes it
  std::string device_id;
  std::string alias;
  std::uint16_t port = 0;
  std::string certificate_fingerprint;
  bool pairing_available = false;
  std::optional<DeviceKind> device_kind;

  friend bool operator==(const LanDiscoveryPacket&, const LanDiscoveryPacket&) = default;
};

// Eight keys, or nine with a device kind, in declaration order.
json::Value lan_discovery_packet_to_value(const LanDiscoveryPacket& packet);
// Compact text.
std::string lan_discovery_packet_to_json(const LanDiscoveryPacket& packet);
// One whole document by the record rules; checks of the values (protocol,
// version) and of the payload's form are the discovery code's.
Result<LanDiscoveryPacket> lan_discovery_packet_from_json(std::string_view text);

// One known device, as kept in the peer table and in `peers.json`. Required
// on reading: `deviceId`, `alias`, `baseUrl`, `certificateFingerprint`,
// `lastSeenAtUtc`, `pairingAvailable`; the others default (push, false,
// absent, unknown), and null is absent for the three optional texts.
//
// `token` is a credential: this record holds it in clear, and the peer
// store protects it before the record reaches a file.
struct LanDiscoveredPeer {
  ClipboardTransport clipboard_transport = ClipboardTransport::Push;
  std::string device_id;
  std::string alias;
  std::string base_url;  // "https://" + host + ":" + port
  std::string certificate_fingerprint;
  UtcDateTime last_seen_at_utc;
  bool pairing_available = false;
  bool paired = false;
  bool online = false;
  std::optional<std::string> token;
  std::optional<std::string> inbound_token_hash;  // SHA-256 hex of the peer's token
  std::optional<std::string> paired_certificate_fingerprint;
  DeviceKind device_kind = DeviceKind::Unknown;

  friend bool operator==(const LanDiscoveredPeer&, const LanDiscoveredPeer&) = default;
};

// All thirteen keys in declaration order; absent texts are null.
json::Value lan_discovered_peer_to_value(const LanDiscoveredPeer& peer);
Result<LanDiscoveredPeer> lan_discovered_peer_from_value(const json::Value& value);

const json::RecordCodec<LanDiscoveryPacket>& json_record_codec(std::type_identity<LanDiscoveryPacket>);
const json::RecordCodec<LanDiscoveredPeer>& json_record_codec(std::type_identity<LanDiscoveredPeer>);

}  // namespace vantrell
