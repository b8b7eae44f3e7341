#include "core/pipe_rpc/tovrask_action_run.h"

#include <gtest/gtest.h>

#include "core/records/tovrask_action_run_uri.h"
#include "platform/sim/sim_shell.h"

namespace vantrell {
namespace {

TEST(ActionRunUri, EncodingAndCut) {
  struct Case {
    std::string id;
    std::string parameter;
    std::optional<std::string> uri;
  };
  const std::string three = "\xE4\xB8\xAD";  // one three-byte character
  const Case cases[] = {
      {"  x  ", "", "tovrask:runaction:x?"},
      {" ", "text", std::nullopt},
      {"a-b_c.d~1", "plain", "tovrask:runaction:a-b_c.d~1?plain"},
      // Clipboard text can add no query parts, fragments or commands.
      {"id", "a&b=c #d\r\n\"|", "tovrask:runaction:id?a%26b%3Dc%20%23d%0D%0A%22%7C"},
      {"x/y?z#w", "", "tovrask:runaction:x%2Fy%3Fz%23w?"},
      {"id", three, "tovrask:runaction:id?%E4%B8%AD"},
  };
  for (const Case& c : cases) EXPECT_EQ(action_run_uri(c.id, c.parameter), c.uri) << c.id;
}

TEST(ActionRunUri, CutEndsOnACharacterBoundary) {
  const std::string three = "\xE4\xB8\xAD";
  const std::string over = std::string(1798, 'a') + three;  // 1,801 bytes, last char at 1,799..1,801
  EXPECT_EQ(cut_utf8(over, kMaxRunUriParameterBytes).size(), 1798u);
  const std::string exact = std::string(1797, 'a') + three;  // 1,800 bytes
  EXPECT_EQ(cut_utf8(exact, kMaxRunUriParameterBytes).size(), 1800u);
  auto uri = action_run_uri("x", over);
  ASSERT_TRUE(uri);
  EXPECT_EQ(uri->size(), std::string("tovrask:runaction:x?").size() + 1798u);
}

TEST(BuiltinTemplateKind, MatchesConfiguredIds) {
  for (int kind = 0; kind < 6; ++kind) {
    std::string id(builtin_template_id(kind));
    ASSERT_EQ(id.size(), 36u);
    EXPECT_EQ(builtin_template_kind(id, false), kind);
    std::string upper = id;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(builtin_template_kind("  " + upper + " ", false), kind);
    EXPECT_EQ(builtin_template_kind(id, true), 6);
  }
  EXPECT_EQ(builtin_template_kind("", false), 6);
  EXPECT_EQ(builtin_template_kind(std::string(builtin_template_id(0)) + "0", false), 6);
  EXPECT_EQ(builtin_template_kind("00000000-0000-0000-0000-000000000000", false), 6);
}

TEST(RunActionByUri, OpensThroughTheShellOnly) {
  platform::sim::SimShell shell;
  auto opened = run_action_by_uri(shell, false, " act ", "a b");
  ASSERT_TRUE(opened);
  EXPECT_EQ(*opened, "tovrask:runaction:act?a%20b");
  auto calls = shell.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].request.verb, "open");
  EXPECT_EQ(calls[0].request.file, "tovrask:runaction:act?a%20b");
  EXPECT_TRUE(calls[0].request.parameters.empty());

  EXPECT_EQ(run_action_by_uri(shell, false, "", "x").error().to_string(), "未设置 Tovrask 动作 ID。");
  shell.set_shell_result({2, 0});
  auto failed = run_action_by_uri(shell, false, "act", "");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().to_string().rfind("无法打开“tovrask:runaction:act?”：", 0), 0u);

  shell.clear_calls();
  EXPECT_EQ(run_action_by_uri(shell, true, "act", ""), "tovrask:runaction:act?");
  EXPECT_TRUE(shell.calls().empty());
}

}  // namespace
}  // namespace vantrell
