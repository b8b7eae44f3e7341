#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/environment.h"

// Where the LAN listener binds and where the LAN discovery task sends.
namespace vantrell::http {

using Ipv4 = std::array<std::uint8_t, 4>;

struct InterfaceAddress {
  Ipv4 address{};
  std::uint8_t prefix_length = 0;
};

struct DiscoveryTargets {
  std::vector<Ipv4> own_addresses;
  std::vector<Ipv4> targets;

  friend bool operator==(const DiscoveryTargets&, const DiscoveryTargets&) = default;
};

inline constexpr Ipv4 kDiscoveryGroup = {239, 255, 77, 77};
inline constexpr Ipv4 kLimitedBroadcast = {255, 255, 255, 255};

// 127.0.0.1 when VANTRELL_DRAV_ISOLATED is exactly "1", else 0.0.0.0.
Ipv4 lan_bind_address(const platform::Environment& environment);

// Nothing for a 127.x bind address; otherwise the usable interface
// addresses, and the subnet broadcasts followed by the discovery group and
// the limited broadcast, each list without repetitions.
DiscoveryTargets discovery_targets(const Ipv4& bind_address, const std::vector<InterfaceAddress>& interfaces);

}  // namespace vantrell::http
