#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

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
