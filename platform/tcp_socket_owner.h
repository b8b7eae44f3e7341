#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// Who owns the other end of a loopback TCP connection. The local HTTP API
// answers only clients of the user it runs as, so it looks up the owner of
// the client's socket before reading a byte from it.
namespace vantrell::platform {

// An IPv4 endpoint: address bytes in network order and the port.
struct TcpEndpoint {
  std::array<std::uint8_t, 4> address{};
  std::uint16_t port = 0;

  friend bool operator==(const TcpEndpoint&, const TcpEndpoint&) = default;
};

// The user id that owns the socket whose local end is `socket_end` and whose
// remote end is `other_end`, from the text of the kernel's TCP socket table
// (IPv4 form, or the IPv6 form with IPv4-mapped addresses). Nothing when no
// entry matches or the text is malformed there.
std::optional<std::uint32_t> find_tcp_socket_owner(std::string_view table, bool ipv6_table,
                                                   const TcpEndpoint& socket_end, const TcpEndpoint& other_end);

// The owner of the client socket of a connection that this process accepted:
// its local end is `peer`, its remote end our `local` end.
std::optional<std::uint32_t> tcp_peer_owner(const TcpEndpoint& peer, const TcpEndpoint& local);

// The user this process runs as.
std::uint32_t current_user_id();

}  // namespace vantrell::platform
