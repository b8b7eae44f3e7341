#include "platform/tcp_socket_owner.h"

#include <unistd.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vantrell::platform {

namespace {

std::optional<std::uint32_t> parse_hex32(std::string_view text) {
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "0100007F:1F90" (IPv4: one 32-bit word in host order, little-endian here)
// or 32 hex digits (IPv6: four such words) with the port in hex.
std::optional<TcpEndpoint> parse_endpoint(std::string_view text, bool ipv6) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view address = text.substr(0, colon);
  const auto port = parse_hex32(text.substr(colon + 1));
  if (!port || *port > 0xFFFF) return std::nullopt;
  std::uint32_t word = 0;
  if (ipv6) {
    // Only IPv4-mapped addresses (::ffff:a.b.c.d) can be one of our peers.
    if (address.size() != 32) return std::nullopt;
    if (address.substr(0, 16) != "0000000000000000" || address.substr(16, 8) != "FFFF0000") return std::nullopt;
    const auto last = parse_hex32(address.substr(24, 8));
    if (!last) return std::nullopt;
    word = *last;
  } else {
    const auto parsed = address.size() == 8 ? parse_hex32(address) : std::nullopt;
    if (!parsed) return std::nullopt;
    word = *parsed;
  }
  TcpEndpoint endpoint;
  for (int i = 0; i < 4; ++i) endpoint.address[i] = static_cast<std::uint8_t>(word >> (8 * i));
  endpoint.port = static_cast<std::uint16_t>(*port);
  return endpoint;
}

std::string read_whole(const char* path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::optional<std::uint32_t> find_tcp_socket_owner(std::string_view table, bool ipv6_table,
                                                   const TcpEndpoint& socket_end, const TcpEndpoint& other_end) {
  bool header = true;
  while (!table.empty()) {
    const std::size_t newline = table.find('\n');
    std::string_view line = table.substr(0, newline);
    table = newline == std::string_view::npos ? std::string_view() : table.substr(newline + 1);
    if (header) {
      header = false;
      continue;
    }
    std::vector<std::string_view> columns;
    while (!line.empty()) {
      const std::size_t start = line.find_first_not_of(' ');
      if (start == std::string_view::npos) break;
      line.remove_prefix(start);
      const std::size_t end = line.find(' ');
      columns.push_back(line.substr(0, end));
      line = end == std::string_view::npos ? std::string_view() : line.substr(end);
    }
    // sl local rem st queues timer retransmits uid …
    if (columns.size() < 8) continue;
    const auto local = parse_endpoint(columns[1], ipv6_table);
    const auto remote = parse_endpoint(columns[2], ipv6_table);
    if (!local || !remote || *local != socket_end || *remote != other_end) continue;
    std::uint32_t uid = 0;
    const auto [end, ec] = std::from_chars(columns[7].data(), columns[7].data() + columns[7].size(), uid);
    if (ec != std::errc() || end != columns[7].data() + columns[7].size()) return std::nullopt;
    return uid;
  }
  return std::nullopt;
}

std::optional<std::uint32_t> tcp_peer_owner(const TcpEndpoint& peer, const TcpEndpoint& local) {
  if (auto owner = find_tcp_socket_owner(read_whole("/proc/net/tcp"), false, peer, local)) return owner;
  return find_tcp_socket_owner(read_whole("/proc/net/tcp6"), true, peer, local);
}

std::uint32_t current_user_id() { return static_cast<std::uint32_t>(::geteuid()); }

}  // namespace vantrell::platform
