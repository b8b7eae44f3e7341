#include "core/text_actions/tovrask_action_start.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_shell.h"

namespace vantrell::text_actions {
namespace {

TEST(TovraskActionStartTest, OpensTheEncodedRunUri) {
  platform::sim::SimShell shell;
  EXPECT_EQ(start_tovrask_action(shell, false, " act ", "a&b \"x\" | del"), std::nullopt);
  const auto calls = shell.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].request.file, "tovrask:runaction:act?a%26b%20%22x%22%20%7C%20del");

  EXPECT_EQ(start_tovrask_action(shell, false, "  ", "x"), "未设置 Tovrask 动作 ID。");
  shell.set_shell_result({2, 0});
  const auto failed = start_tovrask_action(shell, false, "act", "");
  ASSERT_TRUE(failed.has_value());
  EXPECT_TRUE(failed->starts_with("无法打开“tovrask:runaction:act?”：")) << *failed;
}

}  // namespace
}  // namespace vantrell::text_actions
