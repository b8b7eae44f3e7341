#include "http/lan_addressing.h"

#include <algorithm>

namespace vantrell::http {

namespace {

void add_once(std::vector<Ipv4>& list, const Ipv4& address) {
  if (std::ranges::find(list, address) == list.end()) list.push_back(address);
}

std::uint32_t to_u32(const Ipv4& a) {
  return (std::uint32_t{a[0]} << 24) | (std::uint32_t{a[1]} << 16) | (std::uint32_t{a[2]} << 8) | a[3];
}

Ipv4 from_u32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v)};
}

}  // namespace

Ipv4 lan_bind_address(const platform::Environment& environment) {
  const auto value = environment.get("VANTRELL_DRAV_ISOLATED");
  if (value && *value == "1") return {127, 0, 0, 1};
  return {0, 0, 0, 0};
}

DiscoveryTargets discovery_targets(const Ipv4& bind_address, const std::vector<InterfaceAddress>& interfaces) {
  DiscoveryTargets result;
  if (bind_address[0] == 127) return result;
  for (const InterfaceAddress& entry : interfaces) {
    const std::uint8_t first = entry.address[0];
    if (first == 0 || first == 127) continue;
    if (first <= 223) add_once(result.own_addresses, entry.address);
    if (first >= 224 || entry.prefix_length < 1 || entry.prefix_length > 30) continue;
    const std::uint32_t host_mask = (std::uint32_t{1} << (32 - entry.prefix_length)) - 1;
    const std::uint32_t address = to_u32(entry.address);
    const std::uint32_t host = address & host_mask;
    if (host == 0 || host == host_mask) continue;
    const Ipv4 broadcast = from_u32(address | host_mask);
    if (broadcast[0] == 0 || broadcast[0] == 127 || broadcast[0] >= 224) continue;
    add_once(result.targets, broadcast);
  }
  add_once(result.targets, kDiscoveryGroup);
  add_once(result.targets, kLimitedBroadcast);
  return result;
}

}  // namespace vantrell::http
