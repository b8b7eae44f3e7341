#include "core/paste/host/text_prompt.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "platform/messages.h"
#include "platform/system_facts.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/temp_folder.h"
#include "platform/window_system.h"

namespace vantrell {
namespace {

namespace p = platform;

class TextPromptTest : public ::testing::Test {
 protected:
  TextPromptTest() : sim_(p::sim::make_test_desktop(temp_.path())) { allow("1"); }
  void allow(std::string_view value) { sim_.desktop.system->environment().set("VANTRELL_LISKER_ALLOW_DIALOGS", value); }
  p::WindowSystem& windows() { return *sim_.desktop.windows; }

  // Opens the prompt on its own thread and hands its window to `drive`.
  std::optional<std::string> run(std::string_view initial, p::Hwnd owner,
                                 const std::function<void(p::Hwnd prompt, p::Hwnd edit)>& drive) {
    auto answer = std::async(std::launch::async, [&] { return prompt_text_input(sim_.desktop, initial, owner); });
    p::Hwnd prompt = 0;
    for (int i = 0; i < 2000 && prompt == 0; ++i) {
      prompt = windows().find_window(0, kTextPromptClass, "");
      if (prompt == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_NE(prompt, 0u);
    p::Hwnd edit = 0;
    for (p::Hwnd child = windows().get_window(prompt, p::kGwChild); child != 0;
         child = windows().get_window(child, p::kGwHwndNext)) {
      if (windows().class_name(child) == "Edit") edit = child;
    }
    EXPECT_NE(edit, 0u);
    EXPECT_EQ(windows().window_text(edit), initial);
    drive(prompt, edit);
    return answer.get();
  }
  void command(p::Hwnd prompt, std::uint64_t id) {
    sim_.desktop.messages->post_message(prompt, p::kWmCommand, id, 0);
  }

  p::sim::TempFolder temp_;
  p::sim::SimDesktop sim_;
};

TEST_F(TextPromptTest, OkReturnsTheLineCancelAndCloseReturnNothing) {
  EXPECT_EQ(run("start", 0, [&](p::Hwnd prompt, p::Hwnd edit) {
              windows().set_window_text(edit, "typed");
              command(prompt, kTextPromptOkId);
            }),
            "typed");
  EXPECT_EQ(run("", 0, [&](p::Hwnd prompt, p::Hwnd) { command(prompt, kTextPromptOkId); }), "");
  EXPECT_EQ(run("x", 0, [&](p::Hwnd prompt, p::Hwnd) { command(prompt, kTextPromptCancelId); }), std::nullopt);
  EXPECT_EQ(run("x", 0,
                [&](p::Hwnd prompt, p::Hwnd edit) {
                  windows().set_window_text(edit, "typed");
                  command(prompt, 7);  // another control changes nothing
                  sim_.desktop.messages->post_message(prompt, p::kWmClose, 0, 0);
                }),
            std::nullopt);
}

TEST_F(TextPromptTest, AGoneOwnerIsDropped) {
  EXPECT_EQ(run("", 0x7777, [&](p::Hwnd prompt, p::Hwnd) {
              EXPECT_EQ(windows().get_window(prompt, p::kGwOwner), 0u);
              command(prompt, kTextPromptOkId);
            }),
            "");
}

TEST_F(TextPromptTest, OpensOnlyWhenDialogsAreExplicitlyAllowed) {
  for (std::string_view value : {"0", "true", "1 "}) {
    allow(value);
    EXPECT_EQ(prompt_text_input(sim_.desktop, "x", 0), std::nullopt) << value;
  }
  sim_.desktop.system->environment().remove("VANTRELL_LISKER_ALLOW_DIALOGS");
  EXPECT_EQ(prompt_text_input(sim_.desktop, "x", 0), std::nullopt);
  EXPECT_EQ(windows().find_window(0, kTextPromptClass, ""), 0u);
}

}  // namespace
}  // namespace vantrell
