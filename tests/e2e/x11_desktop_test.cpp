// The running program on a real X11 desktop (a private Xvfb): copies in X
// programs are stored with their program, the program's own copy is read
// back by X programs, and a paste reaches the real window in front.
#include <poll.h>

#include <gtest/gtest.h>

#include "app/main/program_fixture.h"
#include "platform/x11/x11_formats.h"
#include "platform/x11/x11_test_support.h"

namespace vantrell::app {
namespace {

namespace x11 = platform::x11::testing;

class X11DesktopTest : public testing::ProgramTest {
 protected:
  static void SetUpTestSuite() { display_ = new x11::TestDisplay(); }
  static void TearDownTestSuite() {
    delete display_;
    display_ = nullptr;
  }

  void SetUp() override {
    if (!display_->ok()) GTEST_SKIP() << "Xvfb is not installed: the real-desktop tests are skipped";
    if (!x11::program_exists("xclip")) GTEST_SKIP() << "xclip is not installed";
    extra_environment = {"DISPLAY=" + display_->name(), "VANTRELL_DESKTOP=x11", "QT_QPA_PLATFORM=offscreen"};
    instance = start({"--test-instance", "--data-root", temp / "root", "--api-port", "0"}, "x11");
    auto port_text = wait_for_err("x11", "loopback listening on 127.0.0.1:");
    ASSERT_TRUE(port_text.has_value()) << err("x11");
    port = static_cast<std::uint16_t>(std::stoi(*port_text));
  }
  void TearDown() override {
    if (instance > 0) {
      ::kill(instance, SIGTERM);
      EXPECT_EQ(wait_exit(instance), 0) << err("x11");
    }
    if (program_pid > 0) {
      ::kill(program_pid, SIGKILL);
      ::waitpid(program_pid, nullptr, 0);
    }
  }

  int connect_api() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    return fd;
  }
  int open_event_stream() {
    const int fd = connect_api();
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
  std::string rpc(const std::string& body) {
    const int fd = connect_api();
    const std::string request = "POST /api/rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                                "Connection: close\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body;
    (void)::send(fd, request.data(), request.size(), 0);
    std::string answer = read_until(fd, "\r\n\r\n{");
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
  static std::string string_after(const std::string& text, const std::string& key) {
    const std::string marker = "\"" + key + "\":\"";
    const auto at = text.find(marker);
    if (at == std::string::npos) return {};
    const auto from = at + marker.size();
    return text.substr(from, text.find('"', from) - from);
  }

  // A real program ("sleep") with a window in front that has the focus.
  // The program's own window comes to the front of its simulated desktop
  // once while it starts, maybe after the real window was announced: copies
  // until one is seen coming from the real window's program.
  void program_in_front() {
    program_pid = x11::spawn({"sleep", "60"}, x11::environment_with_display(""), false, false).pid;
    window = std::make_unique<x11::TestWindow>(*display_, static_cast<std::uint32_t>(program_pid));
    for (int attempt = 0; attempt < 5; ++attempt) {
      const std::string text = "ready " + std::to_string(attempt);
      if (copy_in("UTF8_STRING", text, text).find("\"sourceProcessName\":\"sleep.exe\"") != std::string::npos) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    FAIL() << "the real window never became the program's source window";
  }

  // An X program copies `data` as `target`; the clipChanged event that
  // announces it.
  std::string copy_in(const std::string& target, const std::string& data, const std::string& expect) {
    // The window is announced active again: the program's own window may
    // have come to the front of its simulated desktop while it started.
    if (window) window->activate();
    const int stream = open_event_stream();
    EXPECT_NE(read_until(stream, ": connected").find(": connected"), std::string::npos);
    EXPECT_TRUE(x11::run_client(*display_, {"xclip", "-selection", "clipboard", "-t", target, "-i"}, data, false));
    std::string events = read_until(stream, expect);
    ::close(stream);
    return events;
  }

  static x11::TestDisplay* display_;
  pid_t instance = 0;
  pid_t program_pid = 0;
  std::unique_ptr<x11::TestWindow> window;
  std::uint16_t port = 0;
};

x11::TestDisplay* X11DesktopTest::display_ = nullptr;

TEST_F(X11DesktopTest, CopiesInXProgramsAreStoredWithTheirProgram) {
  // The server tells the program of the window's activation before the copy
  // that follows it.
  ASSERT_NO_FATAL_FAILURE(program_in_front());

  std::string events = copy_in("UTF8_STRING", "x11 road text", "x11 road text");
  EXPECT_NE(events.find("\"eventName\":\"clipChanged\""), std::string::npos) << events;
  EXPECT_NE(events.find("\"sourceProcessName\":\"sleep.exe\""), std::string::npos) << events;

  // A browser offers HTML with its text.
  {
    const int stream = open_event_stream();
    ASSERT_NE(read_until(stream, ": connected").find(": connected"), std::string::npos);
    window->activate();
    x11::ScriptedOwner browser(*display_, x11::ScriptedOwner::Mode::Good, "bold x11",
                               static_cast<std::uint32_t>(program_pid), {{"text/html", "<b>bold x11</b>"}});
    events = read_until(stream, "bold x11");
    ::close(stream);
    EXPECT_NE(events.find("\"kind\":\"HtmlClipItem\""), std::string::npos) << events;
    EXPECT_NE(events.find("\"sourceProcessName\":\"sleep.exe\""), std::string::npos) << events;
  }

  // An image.
  {
    const int stream = open_event_stream();
    ASSERT_NE(read_until(stream, ": connected").find(": connected"), std::string::npos);
    const auto png = platform::x11::encode_png(platform::sim::Pixels{4, 4, std::vector<std::uint8_t>(64, 0x60)});
    ASSERT_TRUE(png);
    EXPECT_TRUE(x11::run_client(*display_, {"xclip", "-selection", "clipboard", "-t", "image/png", "-i"},
                                std::string(reinterpret_cast<const char*>(png->data()), png->size()), false));
    events = read_until(stream, "ClipItem");
    ::close(stream);
    EXPECT_NE(events.find("\"kind\":\"ImageClipItem\""), std::string::npos) << events;
  }

  // A bitmap file from a program that offers no PNG.
  {
    const int stream = open_event_stream();
    ASSERT_NE(read_until(stream, ": connected").find(": connected"), std::string::npos);
    const auto dib = platform::sim::dib_from_pixels(platform::sim::Pixels{3, 3, std::vector<std::uint8_t>(36, 0x30)});
    std::string bmp = "BM" + std::string(12, '\0');
    bmp.append(reinterpret_cast<const char*>(dib.data()), dib.size());
    EXPECT_TRUE(x11::run_client(*display_, {"xclip", "-selection", "clipboard", "-t", "image/bmp", "-i"}, bmp, false));
    events = read_until(stream, "ClipItem");
    ::close(stream);
    EXPECT_NE(events.find("\"kind\":\"ImageClipItem\""), std::string::npos) << events;
  }

  std::filesystem::create_directories(temp / "files");
  std::ofstream(temp / "files/note.txt") << "n";
  events = copy_in("text/uri-list", "file://" + (temp / "files/note.txt") + "\r\n", "note.txt");
  EXPECT_NE(events.find("\"kind\":\"FileClipItem\""), std::string::npos) << events;
}

TEST_F(X11DesktopTest, TheProgramsCopyIsReadByXProgramsAndItsPasteReachesTheRealWindow) {
  ASSERT_NO_FATAL_FAILURE(program_in_front());
  const std::string events = copy_in("UTF8_STRING", "paste me on x11", "paste me on x11");
  const std::string id = string_after(events, "id");
  ASSERT_FALSE(id.empty()) << events;

  // Something else takes the clipboard; the program's copy of the item
  // gets it back.
  ASSERT_TRUE(x11::run_client(*display_, {"xclip", "-selection", "clipboard", "-i"}, "other", false));
  const std::string copied = rpc(R"({"id":"c","method":"clip.items.copy","params":{"ids":[")" + id + R"("]}})");
  EXPECT_NE(copied.find("\"ok\":true"), std::string::npos) << copied;
  std::optional<std::string> read;
  ASSERT_TRUE(x11::eventually([&] {
    read = x11::run_client(*display_, {"xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"});
    return read == "paste me on x11";
  })) << read.value_or("(nothing)");

  // Once more in front (a loaded machine may show the program's own window
  // late while it starts), proven by the copy that follows it.
  ASSERT_NE(copy_in("UTF8_STRING", "front again", "front again").find("sleep.exe"), std::string::npos);
  const std::string pasted = rpc(R"({"id":"p","method":"clip.items.paste","params":{"id":")" + id + R"("}})");
  EXPECT_NE(pasted.find("\"ok\":true"), std::string::npos) << pasted;
  const auto keys = window->keys(4);
  const std::vector<std::pair<std::uint32_t, bool>> ctrl_v = {
      {0xffe3, true}, {'v', true}, {'v', false}, {0xffe3, false}};
  EXPECT_EQ(keys, ctrl_v);
}

}  // namespace
}  // namespace vantrell::app
