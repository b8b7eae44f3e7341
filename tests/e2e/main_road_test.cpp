// The main road through the running program: a text copied in a simulated
// program is captured, stored and announced to the local API's listeners.
#include <poll.h>

#include <gtest/gtest.h>

#include "app/main/program_fixture.h"
#include "platform/sim/control_socket.h"

namespace vantrell::app {
namespace {

class MainRoadTest : public testing::ProgramTest {
 protected:
  // Starts a test instance whose simulated desktop listens on a control
  // socket; the API port from the program's log line.
  void start_instance() {
    control = temp / "sim.sock";
    extra_environment.push_back("VANTRELL_SIM_CONTROL=" + control);
    instance = start({"--test-instance", "--data-root", temp / "root", "--api-port", "0"}, "road");
    auto port_text = wait_for_err("road", "loopback listening on 127.0.0.1:");
    ASSERT_TRUE(port_text.has_value()) << err("road");
    port = static_cast<std::uint16_t>(std::stoi(*port_text));
  }
  void TearDown() override {
    if (instance > 0) {
      ::kill(instance, SIGTERM);
      EXPECT_EQ(wait_exit(instance), 0) << err("road");
    }
  }

  std::string control_line(const std::string& request) {
    auto reply = platform::sim::control_request(control, request);
    EXPECT_TRUE(reply.has_value()) << (reply ? "" : reply.error().message);
    return reply ? *reply : std::string();
  }

  // An open event stream: its socket, read up to a text or a time-out.
  int open_event_stream() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    const std::string request = "GET /api/events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    (void)::send(fd, request.data(), request.size(), 0);
    return fd;
  }
  static std::string read_until(int fd, const std::string& text, int timeout_ms = 15000) {
    std::string received;
    for (int waited = 0; waited < timeout_ms && received.find(text) == std::string::npos; waited += 50) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
      if (n <= 0) break;
      received.append(buffer, static_cast<std::size_t>(n));
    }
    return received;
  }

  std::string control;
  pid_t instance = 0;
  std::uint16_t port = 0;
};

TEST_F(MainRoadTest, TextCopiedInASimulatedProgramIsAnnouncedWithItsSource) {
  start_instance();
  const int stream = open_event_stream();
  ASSERT_NE(read_until(stream, ": connected").find(": connected"), std::string::npos);

  const std::string copied = control_line(R"({"op":"copy","as":"notepad.exe","text":"road test 中国人"})");
  ASSERT_NE(copied.find("\"ok\":true"), std::string::npos) << copied;

  const std::string events = read_until(stream, "road test");
  ::close(stream);
  EXPECT_NE(events.find("\"eventName\":\"clipChanged\""), std::string::npos) << events;
  EXPECT_NE(events.find("\"op\":\"delta\""), std::string::npos) << events;
  EXPECT_NE(events.find("\"displayText\":\"road test 中国人\""), std::string::npos) << events;
  EXPECT_NE(events.find("\"sourceProcessName\":\"notepad.exe\""), std::string::npos) << events;
}

}  // namespace
}  // namespace vantrell::app
