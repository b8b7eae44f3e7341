#include "core/records/lan_peer_records.h"

namespace vantrell {

using json::defaulted_field;
using json::required_field;

const json::RecordCodec<LanDiscoveryPacket>& json_record_codec(std::type_identity<LanDiscoveryPacket>) {
  using P = LanDiscoveryPacket;
  static const json::RecordCodec<P> codec("LanDiscoveryPacket", {
      required_field("protocol", &P::protocol),
      required_field("version", &P::version),
      required_field("kind", &P::kind),
      required_field("deviceId", &P::device_id),
      required_field("alias", &P::alias),
      required_field("port", &P::port),
      required_field("certificateFingerprint", &P::certificate_fingerprint),
      required_field("pairingAvailable", &P::pairing_available),
      defaulted_field("deviceKind", &P::device_kind).omitted_when_absent(),
  });
  return codec;
}

const json::RecordCodec<LanDiscoveredPeer>& json_record_codec(std::type_identity<LanDiscoveredPeer>) {
  using P = LanDiscoveredPeer;
  static const json::RecordCodec<P> codec("LanDiscoveredPeer", {
      defaulted_field("clipboardTransport", &P::clipboard_transport),
      required_field("deviceId", &P::device_id),
      required_field("alias", &P::alias),
      required_field("baseUrl", &P::base_url),
      required_field("certificateFingerprint", &P::certificate_fingerprint),
      required_field("lastSeenAtUtc", &P::last_seen_at_utc),
      required_field("pairingAvailable", &P::pairing_available),
      defaulted_field("paired", &P::paired),
      defaulted_field("online", &P::online),
      defaulted_field("token", &P::token),
      defaulted_field("inboundTokenHash", &P::inbound_token_hash),
      defaulted_field("pairedCertificateFingerprint", &P::paired_certificate_fingerprint),
      defaulted_field("deviceKind", &P::device_kind),
  });
  return codec;
}

json::Value lan_discovery_packet_to_value(const LanDiscoveryPacket& packet) { return json::to_value(packet); }

std::string lan_discovery_packet_to_json(const LanDiscoveryPacket& packet) { return json::to_text(packet); }

Result<LanDiscoveryPacket> lan_discovery_packet_from_json(std::string_view text) {
  return json::from_text<LanDiscoveryPacket>(text);
}

json::Value lan_discovered_peer_to_value(const LanDiscoveredPeer& peer) { return json::to_value(peer); }

Result<LanDiscoveredPeer> lan_discovered_peer_from_value(const json::Value& value) {
  return json::from_value<LanDiscoveredPeer>(value);
}

}  // namespace vantrell
