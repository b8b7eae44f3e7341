#include "platform/tcp_socket_owner.h"

#include <gtest/gtest.h>

namespace vantrell::platform {
namespace {

constexpr std::string_view kTable4 =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
    "   0: 0100007F:7125 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 111 1\n"
    "   1: 0100007F:C350 0100007F:7125 01 00000000:00000000 00:00000000 00000000  1001        0 222 1\n"
    "   2: 0100007F:7125 0100007F:C350 01 00000000:00000000 00:00000000 00000000  1000        0 333 1\n"
    "   3: 0100007F:C351 0100007F:7125 01 00000000:00000000 00:00000000 00000000  bad        0 444 1\n";

constexpr std::string_view kTable6 =
    "  sl  local_address                         remote_address                        st tx_queue rx_queue tr "
    "tm->when retrnsmt   uid  timeout inode\n"
    "   0: 0000000000000000FFFF00000100007F:C352 0000000000000000FFFF00000100007F:7125 01 00000000:00000000 "
    "00:00000000 00000000     0        0 555 1\n";

const TcpEndpoint kServer{{127, 0, 0, 1}, 0x7125};

TEST(TcpSocketOwner, FindsTheClientSocketOfAConnection) {
  struct Case {
    std::string_view table;
    bool ipv6;
    std::uint16_t client_port;
    std::optional<std::uint32_t> owner;
  };
  const Case cases[] = {
      {kTable4, false, 0xC350, 1001},         // the client's end, not the server's accepted end
      {kTable4, false, 0xC351, std::nullopt},  // malformed uid column
      {kTable4, false, 0xC399, std::nullopt},  // no such connection
      {kTable6, true, 0xC352, 0},              // IPv4-mapped entry of the IPv6 table
      {"", false, 0xC350, std::nullopt},
      {"header only\n", false, 0xC350, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(find_tcp_socket_owner(c.table, c.ipv6, {{127, 0, 0, 1}, c.client_port}, kServer), c.owner)
        << c.client_port;
  }
}

}  // namespace
}  // namespace vantrell::platform
