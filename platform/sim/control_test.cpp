#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/sim/control_commands.h"
#include "platform/sim/control_json.h"
#include "platform/sim/control_socket.h"

namespace vantrell::platform::sim {
namespace {

ControlJson parse(std::string_view line) {
  auto v = parse_control_json(line);
  EXPECT_TRUE(v) << line;
  return v.value_or(ControlJson{});
}

TEST(ControlJson, LinesRoundTripWithTheirOrderAndNumbers) {
  const std::string line =
      R"({"op":"copy","hwnd":18446744073709551614,"n":-3,"f":1.5,"list":[true,false,null],"s":"a\"b\\c\n\u4e2d\ud83d\ude00"})";
  const ControlJson v = parse(line);
  EXPECT_EQ(v.u64_at("hwnd"), 18446744073709551614ull);
  EXPECT_EQ(v.i64_at("n"), -3);
  EXPECT_EQ(v.string_at("s"), "a\"b\\c\n中😀");
  EXPECT_EQ(v.members().front().first, "op");
  EXPECT_EQ(parse(v.dump()).dump(), v.dump());
  EXPECT_EQ(ControlJson::string("\x01").dump(), "\"\\u0001\"");
}

TEST(ControlJson, BadLinesAreRefusedWithAPlace) {
  for (std::string_view bad : {"", "{", R"({"a":1} x)", R"({"a":"\q"})", R"(["\ud800"])", R"({"a" 1})", "[1,]",
                               "\"\x01\""}) {
    auto v = parse_control_json(bad);
    EXPECT_FALSE(v) << bad;
    if (!v) {
      EXPECT_NE(v.error().message.find("offset"), std::string::npos);
    }
  }
  std::string deep(100, '[');
  deep += std::string(100, ']');
  EXPECT_FALSE(parse_control_json(deep));
}

TEST(ControlCommands, CopyAsAProgramAndReadBack) {
  auto s = SimSession::create();
  ControlCommands commands(ControlTargets{s, nullptr, nullptr});
  const ControlJson copied =
      parse(commands.handle_line(R"({"id":7,"op":"copy","as":"notepad.exe","text":"héllo","html":"<b>x</b>",)"
                                 R"("files":["C:\\a.txt"]})"));
  ASSERT_EQ(copied.bool_at("ok"), true) << copied.dump();
  EXPECT_EQ(copied.i64_at("id"), 7);
  const Hwnd window = static_cast<Hwnd>(*copied.u64_at("hwnd"));
  EXPECT_EQ(s->foreground_window(), window);
  EXPECT_EQ(s->program_image(*copied.i64_at("owner_pid")).value_or(""), "C:\\Program Files\\notepad.exe\\notepad.exe");

  const ControlJson read = parse(commands.handle_line(R"({"op":"read_clipboard"})"));
  EXPECT_EQ(read.string_at("text"), "héllo");
  EXPECT_EQ(read.i64_at("owner_pid"), copied.i64_at("owner_pid"));
  EXPECT_NE(read.string_at("html")->find("<!--StartFragment--><b>x</b><!--EndFragment-->"), std::string::npos);
  EXPECT_EQ(read.find("files")->items().front().as_string(), "C:\\a.txt");
  EXPECT_EQ(read.find("formats")->items().size(), 3u);

  // The same program copies again through the same window.
  const ControlJson again = parse(commands.handle_line(R"({"op":"copy","as":"NOTEPAD.exe","text":"2"})"));
  EXPECT_EQ(again.u64_at("hwnd"), copied.u64_at("hwnd"));
}

TEST(ControlCommands, KeysReachTheForegroundWindow) {
  auto s = SimSession::create();
  ControlCommands commands(ControlTargets{s, nullptr, nullptr});
  const ControlJson pid = parse(commands.handle_line(R"({"op":"create_process","image":"C:\\Windows\\notepad.exe"})"));
  const ControlJson window = parse(commands.handle_line(
      R"({"op":"create_window","pid":)" + pid.find("pid")->dump() + R"(,"title":"doc","rect":[0,0,300,200]})"));
  ASSERT_EQ(window.bool_at("ok"), true) << window.dump();
  commands.handle_line(R"({"op":"set_foreground","hwnd":)" + window.find("hwnd")->dump() + "}");
  EXPECT_EQ(parse(commands.handle_line(R"({"op":"keys","chord":[17,86]})")).bool_at("ok"), true);
  const ControlJson got = parse(commands.handle_line(R"({"op":"received","hwnd":)" + window.find("hwnd")->dump() + "}"));
  const auto& input = got.find("input")->items();
  ASSERT_EQ(input.size(), 4u);
  EXPECT_EQ(input[1].i64_at("vk"), 86);
  EXPECT_EQ(input[3].i64_at("vk"), 17);
  EXPECT_EQ(input[3].bool_at("down"), false);
  EXPECT_EQ(input[0].bool_at("injected"), false);
}

TEST(ControlCommands, AScriptedWindowAnswersTheCopyChord) {
  auto s = SimSession::create();
  ControlCommands commands(ControlTargets{s, nullptr, nullptr});
  const ControlJson pid = parse(commands.handle_line(R"({"op":"create_process","image":"C:\\Windows\\explorer.exe"})"));
  const ControlJson window = parse(commands.handle_line(R"({"op":"create_window","pid":)" + pid.find("pid")->dump() + "}"));
  const std::string hwnd = window.find("hwnd")->dump();
  commands.handle_line(R"({"op":"set_foreground","hwnd":)" + hwnd + "}");
  EXPECT_EQ(parse(commands.handle_line(R"({"op":"copy_answer","hwnd":)" + hwnd + R"(,"timing":"soon"})")).bool_at("ok"),
            false);
  ASSERT_EQ(parse(commands.handle_line(R"({"op":"copy_answer","hwnd":)" + hwnd +
                                       R"(,"files":["C:\\a.txt","C:\\b.txt"]})"))
                .bool_at("ok"),
            true);
  commands.handle_line(R"({"op":"keys","chord":[17,67]})");
  const ControlJson read = parse(commands.handle_line(R"({"op":"read_clipboard"})"));
  ASSERT_NE(read.find("files"), nullptr) << read.dump();
  EXPECT_EQ(read.find("files")->items().size(), 2u);
}

TEST(ControlCommands, MistakesAreAnsweredNotFatal) {
  auto s = SimSession::create();
  ControlCommands commands(ControlTargets{s, nullptr, nullptr});
  for (std::string_view line : {R"(not json)", R"([1])", R"({"op":"fly"})", R"({"op":"copy","as":"x.exe"})",
                                R"({"op":"received","hwnd":5})", R"({"op":"answer_dialog","kind":"file"})",
                                R"({"op":"copy","image":{"width":2,"height":2,"bgra":"AAAA"}})",
                                R"({"op":"key","vk":999})"}) {
    const ControlJson reply = parse(commands.handle_line(line));
    EXPECT_EQ(reply.bool_at("ok"), false) << line;
    EXPECT_TRUE(reply.string_at("error")) << line;
  }
}

TEST(ControlCommands, DurationsOutsideZeroToTenMinutesAreRefused) {
  auto s = SimSession::create();
  ControlCommands commands(ControlTargets{s, nullptr, nullptr});
  for (std::string_view line : {R"({"op":"hold_clipboard","ms":-1})", R"({"op":"hold_clipboard","ms":9223372036854775807})",
                                R"({"op":"hold_clipboard","ms":600001})", R"({"op":"hold_clipboard","ms":"5"})",
                                R"({"op":"foreground_policy","policy":"delay","delay_ms":-5})",
                                R"({"op":"foreground_policy","policy":"delay","delay_ms":99999999999999})"}) {
    const ControlJson reply = parse(commands.handle_line(line));
    EXPECT_EQ(reply.bool_at("ok"), false) << line;
    EXPECT_NE(reply.string_at("error").value_or("").find("milliseconds from 0 to 600000"), std::string::npos) << line;
  }
  EXPECT_EQ(parse(commands.handle_line(R"({"op":"hold_clipboard","ms":0})")).bool_at("ok"), true);
}

// A server on a fresh path, and raw clients of it.
struct ServedSession {
  std::shared_ptr<SimSession> session = SimSession::create();
  std::string path = (std::filesystem::temp_directory_path() /
                      ("vantrell-sim-limits-" + std::to_string(::getpid()) + ".sock"))
                         .string();
  std::unique_ptr<ControlSocket> server = ControlSocket::start(path, ControlTargets{session, nullptr, nullptr}).value();

  int connect() const {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd);
      return -1;
    }
    timeval tv{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return fd;
  }
};

// Everything the server sends until it closes the connection.
std::string read_to_end(int fd) {
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
  return out;
}

TEST(ControlSocket, AnOverlongLineIsAnsweredWithAnErrorAndTheConnectionClosed) {
  ServedSession served;
  const int fd = served.connect();
  ASSERT_GE(fd, 0);
  const std::string line((std::size_t{1} << 20) + 100, 'x');
  ASSERT_EQ(::send(fd, line.data(), line.size(), MSG_NOSIGNAL), static_cast<ssize_t>(line.size()));
  const std::string reply = read_to_end(fd);
  ::close(fd);
  ASSERT_FALSE(reply.empty());
  const ControlJson answer = parse(reply.substr(0, reply.find('\n')));
  EXPECT_EQ(answer.bool_at("ok"), false);
  EXPECT_EQ(answer.string_at("error"), "request line longer than 1048576 bytes");
}

TEST(ControlSocket, TheSeventeenthClientIsToldSoAndClosed) {
  ServedSession served;
  std::vector<int> clients;
  for (int i = 0; i < 16; ++i) {
    clients.push_back(served.connect());
    ASSERT_GE(clients.back(), 0);
    const std::string ping = "{\"op\":\"read_clipboard\"}\n";
    ASSERT_GT(::send(clients.back(), ping.data(), ping.size(), MSG_NOSIGNAL), 0);
    char c;
    ASSERT_EQ(::recv(clients.back(), &c, 1, 0), 1) << i;  // served, so counted
  }
  const int extra = served.connect();
  ASSERT_GE(extra, 0);
  const std::string reply = read_to_end(extra);
  ::close(extra);
  EXPECT_EQ(parse(reply.substr(0, reply.find('\n'))).string_at("error"), "too many clients");
  ::close(clients.back());
  clients.pop_back();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(control_request(served.path, R"({"op":"read_clipboard"})", 2000));
  for (int fd : clients) ::close(fd);
}

TEST(ControlSocket, AClientThatNeverReadsItsRepliesSlowsOnlyItself) {
  ServedSession served;
  ASSERT_TRUE(control_request(served.path, R"({"op":"copy","as":"notepad.exe","text":")" + std::string(100'000, 'a') +
                                               "\"}"));
  const int silent = served.connect();
  ASSERT_GE(silent, 0);
  std::string requests;
  for (int i = 0; i < 200; ++i) requests += "{\"op\":\"read_clipboard\"}\n";
  ASSERT_EQ(::send(silent, requests.data(), requests.size(), MSG_NOSIGNAL), static_cast<ssize_t>(requests.size()));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  for (int i = 0; i < 3; ++i) {
    auto reply = control_request(served.path, R"({"op":"ping_unknown"})", 1000);
    ASSERT_TRUE(reply) << i << ": " << reply.error().to_string();
    EXPECT_EQ(parse(*reply).bool_at("ok"), false);
  }
  ::close(silent);
}

TEST(ControlSocket, ThePathComesFromTheFlagOrTheEnvironment) {
  const std::vector<std::string> flag{"vantrell", "--sim-control", "/tmp/a.sock"};
  const std::vector<std::string> joined{"vantrell", "--sim-control=/tmp/b.sock"};
  const std::vector<std::string> none{"vantrell"};
  EXPECT_EQ(sim_control_path(flag, "/tmp/env.sock"), "/tmp/a.sock");
  EXPECT_EQ(sim_control_path(joined, std::nullopt), "/tmp/b.sock");
  EXPECT_EQ(sim_control_path(none, "/tmp/env.sock"), "/tmp/env.sock");
  EXPECT_EQ(sim_control_path(none, ""), std::nullopt);
  EXPECT_EQ(sim_control_path(none, std::nullopt), std::nullopt);
}

TEST(ControlSocket, ServesRequestsLineByLine) {
  auto s = SimSession::create();
  const std::string path =
      (std::filesystem::temp_directory_path() / ("vantrell-sim-" + std::to_string(::getpid()) + ".sock")).string();
  auto server = ControlSocket::start(path, ControlTargets{s, nullptr, nullptr});
  ASSERT_TRUE(server) << server.error().to_string();
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  auto reply = control_request(path, R"({"op":"copy","as":"notepad.exe","text":"over the socket"})");
  ASSERT_TRUE(reply) << reply.error().to_string();
  EXPECT_EQ(parse(*reply).bool_at("ok"), true);
  reply = control_request(path, R"({"op":"read_clipboard"})");
  ASSERT_TRUE(reply);
  EXPECT_EQ(parse(*reply).string_at("text"), "over the socket");
  server->reset();
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(control_request(path, R"({"op":"ping"})"));
}

}  // namespace
}  // namespace vantrell::platform::sim
