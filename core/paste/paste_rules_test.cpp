#include "core/paste/paste_rules.h"
#include "core/clipboard_formats/process_name.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/paste/paste_keys.h"
#include "core/clipboard_formats/test_paste_desktop.h"

namespace vantrell {
namespace {

using namespace std::chrono_literals;
using platform::sim::ReceivedInput;
using testing::PasteDesktop;

TEST(PasteRules, ProcessBaseNames) {
  EXPECT_EQ(process_name_key("  WeChat.exe "), "WeChat");
  EXPECT_EQ(process_name_key("cmd.exe.exe"), "cmd");
  EXPECT_EQ(process_name_key("NOTEPAD.EXE"), "NOTEPAD");
  EXPECT_EQ(process_name_key("tool.Exe"), "tool.Exe");
  EXPECT_EQ(process_name_key("x.exe.EXE"), "x.exe");
  EXPECT_EQ(process_name_key("x.EXE.exe"), "x");
}

TEST(PasteRules, SettleDelay) {
  EXPECT_EQ(paste_delay_for_process(-1, "notepad.exe"), 50u);
  EXPECT_EQ(paste_delay_for_process(-1, "WeChat.exe"), 100u);
  EXPECT_EQ(paste_delay_for_process(100, "wechat"), 100u);
  EXPECT_EQ(paste_delay_for_process(300, "WeChat.exe"), 300u);
  EXPECT_EQ(paste_delay_for_process(0, "notepad.exe"), 0u);
  EXPECT_EQ(paste_delay_for_process(20, "Weixin.exe"), 20u);
}

TEST(PasteRules, ShiftInsertTargets) {
  const struct {
    const char* process;
    const char* window_class;
    const char* list;
    bool shift_insert;
  } cases[] = {
      {"WindowsTerminal.exe", "ConsoleWindowClass", "", false},
      {"cmd.exe", "Notepad", "", true},
      {"CMD.EXE", "", "", true},
      {"putty.exe", "PuTTY", "notepad; PUTTY.exe ,x", true},
      {"python.exe", "consolewindowclass", "", true},
      {"pwsh.exe", "ConsoleWindowClass", "", false},
      {"", "ConsoleWindowClass", "", false},
      {"notepad.exe", "Notepad", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.process);
    EXPECT_EQ(uses_shift_insert(c.process, c.window_class, c.list), c.shift_insert);
  }
}

std::vector<ReceivedInput> keys_of(PasteDesktop& d, platform::Hwnd window) {
  std::vector<ReceivedInput> keys;
  for (const ReceivedInput& r : d.session().received_input(window)) {
    if (r.kind == ReceivedInput::Kind::Key) keys.push_back(r);
  }
  return keys;
}

TEST(PasteRules, EnterGoesToTheTargetWithTheProgramsTag) {
  PasteDesktop d;
  const auto editor = d.open_program("C:\\apps\\editor.exe");
  std::thread user([&] {
    d.clock().wait_for_waiters(1);
    d.clock().advance(30ms);
  });
  ASSERT_TRUE(send_enter_key(d.io(), 30, std::nullopt).has_value());
  user.join();
  const auto keys = keys_of(d, editor.window);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].vk, platform::kVkReturn);
  EXPECT_TRUE(keys[0].down);
  EXPECT_FALSE(keys[1].down);
  EXPECT_TRUE(keys[0].injected);
  EXPECT_EQ(keys[1].extra_info, kInjectedInputTag);
}

TEST(PasteRules, EnterNeedsATargetOfAnotherProgram) {
  PasteDesktop d;
  d.open_own_window();
  EXPECT_EQ(send_enter_key(d.io(), 0, std::nullopt).error().message, kNotSwitchedBackMessage);
  d.set_headless(true);
  EXPECT_TRUE(send_enter_key(d.io(), 0, std::nullopt).has_value());
}

TEST(PasteRules, TypingSendsEachCharacterAndStopsWhenTheTargetGoes) {
  PasteDesktop d;
  const auto editor = d.open_program("C:\\apps\\editor.exe");
  ASSERT_TRUE(type_text_into_target(d.io(), "a\r\nb\xF0\x9F\x98\x80", 0, std::nullopt).has_value());
  // CR LF types one Enter.
  EXPECT_EQ(d.session().received_text(editor.window), u"a\nb\U0001F600");
  const auto keys = keys_of(d, editor.window);
  EXPECT_EQ(std::count_if(keys.begin(), keys.end(), [](const ReceivedInput& k) { return k.vk == platform::kVkReturn; }),
            2);

  d.session().clear_received(editor.window);
  std::thread user([&] {
    d.clock().wait_for_waiters(1);
    d.session().end_program(editor.pid);
    d.clock().advance(10ms);
  });
  const auto typed = type_text_into_target(d.io(), "xy", 10, PasteTarget{editor.window, editor.pid});
  user.join();
  ASSERT_FALSE(typed.has_value());
  EXPECT_EQ(typed.error().message, kNoInputTargetMessage);
}

}  // namespace
}  // namespace vantrell
