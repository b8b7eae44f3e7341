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
  // One /api/rpc call on a fresh connection; the answer's body.
  std::string rpc(const std::string& body) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    const std::string request = "POST /api/rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                                "Connection: close\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body;
    (void)::send(fd, request.data(), request.size(), 0);
    std::string answer = read_until(fd, "\r\n\r\n{", 15000);
    for (;;) {
      char buffer[4096];
      const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
      if (n <= 0) break;
      answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    const auto body_start = answer.find("\r\n\r\n");
    return body_start == std::string::npos ? answer : answer.substr(body_start + 4);
  }
  // The text after `"key":"` up to the next quote.
  static std::string string_after(const std::string& text, const std::string& key) {
    const std::string marker = "\"" + key + "\":\"";
    const auto at = text.find(marker);
    if (at == std::string::npos) return {};
    const auto from = at + marker.size();
    return text.substr(from, text.find('"', from) - from);
  }
  static std::string number_after(const std::string& text, const std::string& key) {
    const std::string marker = "\"" + key + "\":";
    const auto at = text.find(marker);
    if (at == std::string::npos) return {};
    const auto from = at + marker.size();
    return text.substr(from, text.find_first_not_of("0123456789", from) - from);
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

TEST_F(MainRoadTest, AnItemPastedThroughTheApiReachesTheProgramInFront) {
  start_instance();
  const int stream = open_event_stream();
  ASSERT_NE(read_until(stream, ": connected").find(": connected"), std::string::npos);
  control_line(R"({"op":"copy","as":"notepad.exe","text":"paste me back"})");
  const std::string events = read_until(stream, "paste me back");
  ::close(stream);
  const std::string id = string_after(events, "id");
  ASSERT_FALSE(id.empty()) << events;

  // A text field of another program, in front.
  const std::string pid = number_after(control_line(R"({"op":"create_process","image":"C:\\Apps\\target.exe"})"), "pid");
  const std::string field =
      number_after(control_line(R"({"op":"create_window","pid":)" + pid + R"(,"text_field":true})"), "hwnd");
  ASSERT_FALSE(field.empty());
  ASSERT_NE(control_line(R"({"op":"set_foreground","hwnd":)" + field + "}").find("\"ok\":true"), std::string::npos);

  const std::string unknown = rpc(R"({"id":"u","method":"clip.items.paste","params":{"id":"no-such-item"}})");
  EXPECT_NE(unknown.find("\"code\":\"NOT_FOUND\""), std::string::npos) << unknown;

  const std::string pasted = rpc(R"({"id":"p","method":"clip.items.paste","params":{"id":")" + id + R"("}})");
  EXPECT_NE(pasted.find("\"ok\":true"), std::string::npos) << pasted;
  std::string received;
  for (int i = 0; i < 200 && received.find("paste me back") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    received = control_line(R"({"op":"received","hwnd":)" + field + "}");
  }
  EXPECT_NE(received.find("\"text\":\"paste me back\""), std::string::npos) << received;
  // Ctrl+V pressed as injected input carrying the program's own tag (0x564E5452).
  EXPECT_NE(received.find("\"vk\":86,\"down\":true,\"injected\":true,\"extra_info\":1447973970"),
            std::string::npos)
      << received;
}

TEST_F(MainRoadTest, CopiedItemsAreFoundBySubstringAndPinyinThroughTheApi) {
  start_instance();
  const int stream = open_event_stream();
  ASSERT_NE(read_until(stream, ": connected").find(": connected"), std::string::npos);
  control_line(R"({"op":"copy","as":"notepad.exe","text":"quarterly report draft"})");
  ASSERT_NE(read_until(stream, "quarterly report").find("quarterly report"), std::string::npos);
  control_line(R"({"op":"copy","as":"notepad.exe","text":"中国人民银行"})");
  ASSERT_NE(read_until(stream, "中国人民银行").find("中国人民银行"), std::string::npos);
  ::close(stream);

  const std::string session = rpc(R"({"id":"s","method":"clip.webSession.create"})");
  const std::string session_id = string_after(session, "sessionId");
  ASSERT_FALSE(session_id.empty()) << session;
  auto search = [&](const std::string& query) {
    return rpc(R"({"id":"q","method":"clip.items.search","params":{"query":")" + query +
               R"(","skip":0,"take":50,"webSessionId":")" + session_id + R"("}})");
  };
  const std::string by_word = search("report");
  EXPECT_NE(by_word.find("quarterly report draft"), std::string::npos) << by_word;
  EXPECT_EQ(by_word.find("中国人民银行"), std::string::npos) << by_word;
  const std::string by_pinyin = search("zhongguo");
  EXPECT_NE(by_pinyin.find("中国人民银行"), std::string::npos) << by_pinyin;
  EXPECT_EQ(by_pinyin.find("quarterly"), std::string::npos) << by_pinyin;
  const std::string everything = search("");
  EXPECT_NE(everything.find("\"total\":2"), std::string::npos) << everything;

  // The history outlives the process: a new instance on the same data root
  // finds the same items.
  ::kill(instance, SIGTERM);
  ASSERT_EQ(wait_exit(instance), 0) << err("road");
  instance = 0;
  start_instance();
  const std::string again = rpc(R"({"id":"s","method":"clip.webSession.create"})");
  const std::string again_id = string_after(again, "sessionId");
  const std::string after_restart = rpc(R"({"id":"q","method":"clip.items.search","params":{"query":"zgrm",)"
                                        R"("skip":0,"take":50,"webSessionId":")" +
                                        again_id + R"("}})");
  EXPECT_NE(after_restart.find("中国人民银行"), std::string::npos) << after_restart;

  // An announced item is committed: killed right after the announcement, a
  // third start still finds it by its pinyin initials.
  const int stream_again = open_event_stream();
  ASSERT_NE(read_until(stream_again, ": connected").find(": connected"), std::string::npos);
  control_line(R"({"op":"copy","as":"notepad.exe","text":"剪贴板历史"})");
  ASSERT_NE(read_until(stream_again, "剪贴板历史").find("剪贴板历史"), std::string::npos);
  ::close(stream_again);
  ::kill(instance, SIGKILL);
  wait_exit(instance);
  instance = 0;
  start_instance();
  const std::string third = string_after(rpc(R"({"id":"s","method":"clip.webSession.create"})"), "sessionId");
  auto search_third = [&](const std::string& query) {
    return rpc(R"({"id":"q","method":"clip.items.search","params":{"query":")" + query +
               R"(","skip":0,"take":50,"webSessionId":")" + third + R"("}})");
  };
  EXPECT_NE(search_third("jtbls").find("剪贴板历史"), std::string::npos);
  EXPECT_NE(search_third("report").find("quarterly report draft"), std::string::npos);
}

}  // namespace
}  // namespace vantrell::app
