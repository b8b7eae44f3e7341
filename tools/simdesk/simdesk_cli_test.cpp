#include "tools/simdesk/simdesk_cli.h"

#include <gtest/gtest.h>

namespace vantrell::simdesk {
namespace {

std::string req(std::vector<std::string> args) {
  auto r = request_for(args);
  return r ? *r : "error: " + r.error().message;
}

TEST(SimdeskCli, CommandsBecomeRequests) {
  EXPECT_EQ(req({"copy-text", "--as", "notepad.exe", "héllo"}), R"({"op":"copy","as":"notepad.exe","text":"héllo"})");
  EXPECT_EQ(req({"copy-text", "--delayed", "x"}), R"({"op":"copy","delayed":true,"text":"x"})");
  EXPECT_EQ(req({"copy-files", "C:\\a", "C:\\b"}), R"({"op":"copy","files":["C:\\a","C:\\b"]})");
  EXPECT_EQ(req({"read-clipboard"}), R"({"op":"read_clipboard"})");
  EXPECT_EQ(req({"keys", "ctrl", "v"}), R"({"op":"keys","chord":[17,86]})");
  EXPECT_EQ(req({"keys", "win", "F12", "0x41"}), R"({"op":"keys","chord":[91,123,65]})");
  EXPECT_EQ(req({"click", "10", "20", "right"}), R"({"op":"click","x":10,"y":20,"button":"right"})");
  EXPECT_EQ(req({"create-window", "8000", "--rect", "0,0,300,200", "--title", "Doc"}),
            R"({"op":"create_window","pid":8000,"title":"Doc","rect":[0,0,300,200]})");
  EXPECT_EQ(req({"foreground"}), R"({"op":"foreground"})");
  EXPECT_EQ(req({"foreground", "65538"}), R"({"op":"set_foreground","hwnd":65538})");
  EXPECT_EQ(req({"answer-dialog", "file", "C:\\x.json"}), R"({"op":"answer_dialog","kind":"file","paths":["C:\\x.json"]})");
  EXPECT_EQ(req({"raw", R"({"op":"ping"})"}), R"({"op":"ping"})");
}

TEST(SimdeskCli, MistakesAreExplained) {
  EXPECT_EQ(req({}), "error: no command");
  EXPECT_EQ(req({"fly"}), "error: unknown command: fly");
  EXPECT_EQ(req({"keys", "hyper"}), "error: unknown key: hyper");
  EXPECT_EQ(req({"click", "1"}), "error: Y is missing");
  EXPECT_EQ(req({"create-window", "1", "--rect", "1,2,3"}), "error: --rect is LEFT,TOP,RIGHT,BOTTOM");
  EXPECT_EQ(req({"raw", "{"}).rfind("error: ", 0), 0u);
}

}  // namespace
}  // namespace vantrell::simdesk
