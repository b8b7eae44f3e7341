#include "ui/toolkit/toolkit_setup.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_session.h"
#include "ui/framework/keymap.h"
#include "ui/framework/test_app.h"

namespace vantrell::ui {
namespace {

TEST(ToolkitSetup, BindsTheInputsAndReadsTheBuiltInRecord) {
  TestAppContext cx;
  auto session = platform::sim::SimSession::create({});
  ASSERT_TRUE(init_ui_toolkit(cx.app(), *session));
  const std::size_t bindings = cx.app().keymap().size();
  ASSERT_TRUE(init_ui_toolkit(cx.app(), *session));
  EXPECT_EQ(cx.app().keymap().size(), bindings);  // adding again changes nothing
  EXPECT_GE(bindings, 20u);
  auto tokens = parse_builtin_design_tokens();
  ASSERT_TRUE(tokens) << tokens.error().message;
  EXPECT_EQ(tokens->scrollbar.idle_hide_ms, 900);
}

}  // namespace
}  // namespace vantrell::ui
