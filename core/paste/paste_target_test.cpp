#include "core/paste/paste_target.h"

#include <gtest/gtest.h>

#include "core/clipboard_formats/test_paste_desktop.h"

namespace vantrell {
namespace {

using testing::PasteDesktop;

TEST(PasteTarget, OwnWindowsAndMissingWindowsAreRefused) {
  PasteDesktop d;
  const platform::Hwnd own = d.open_own_window();
  EXPECT_EQ(verify_paste_target(d.io(), own).error().message, kNotSwitchedBackMessage);
  EXPECT_EQ(verify_paste_target(d.io(), 0).error().message, kNoInputTargetMessage);
  const auto notepad = d.open_program("C:\\Windows\\notepad.exe");
  d.session().user_minimize(notepad.window);
  // Minimised or not, another program's window is a target.
  EXPECT_EQ(verify_paste_target(d.io(), notepad.window).value(), (PasteTarget{notepad.window, notepad.pid}));
  d.set_headless(true);
  EXPECT_EQ(verify_paste_target(d.io(), own).value(), (PasteTarget{own, 0}));
}

TEST(PasteTarget, FocusGoesToTheProgramInFront) {
  PasteDesktop d;
  const auto first = d.open_program("C:\\apps\\first.exe");
  const auto second = d.open_program("C:\\apps\\second.exe");
  // Whatever window was asked for, another program's window in front wins.
  EXPECT_EQ(verify_paste_target_focus(d.io(), first.window, first.pid).value(),
            (PasteTarget{second.window, second.pid}));
}

TEST(PasteTarget, FocusBringsTheTargetBackFromTheProgramsOwnWindow) {
  PasteDesktop d;
  const auto editor = d.open_program("C:\\apps\\editor.exe");
  d.open_own_window();
  EXPECT_EQ(verify_paste_target_focus(d.io(), editor.window, editor.pid).value(),
            (PasteTarget{editor.window, editor.pid}));
  EXPECT_EQ(d.session().foreground_window(), editor.window);

  d.open_own_window();
  const std::uint32_t own_pid = d.session().own_pid();
  EXPECT_EQ(verify_paste_target_focus(d.io(), editor.window, own_pid).error().message, kNoInputTargetMessage);
}

TEST(PasteTarget, AMinimisedProgramInFrontIsRestored) {
  PasteDesktop d;
  const std::uint32_t pid = d.session().create_program("C:\\apps\\editor.exe");
  platform::sim::ProgramWindowSpec spec;
  spec.pid = pid;
  spec.minimized = true;
  const platform::Hwnd window = d.session().create_program_window(spec);
  d.session().set_foreground_window(window);
  ASSERT_EQ(d.session().foreground_window(), window);
  ASSERT_TRUE(d.session().is_iconic(window));
  EXPECT_EQ(verify_paste_target_focus(d.io(), window, pid).value(), (PasteTarget{window, pid}));
  EXPECT_FALSE(d.session().is_iconic(window));
}

TEST(PasteTarget, AHungTargetFailsActivationAtOnce) {
  PasteDesktop d;
  const auto editor = d.open_program("C:\\apps\\editor.exe");
  d.open_own_window();
  d.session().set_foreground_policy(platform::sim::ForegroundPolicy::Refuse);
  d.session().set_hung(editor.window, true);
  EXPECT_EQ(activate_paste_target(d.io(), PasteTarget{editor.window, editor.pid}).error().message,
            kActivationTimedOutMessage);
  EXPECT_EQ(activate_paste_target(d.io(), PasteTarget{editor.window, editor.pid + 1}).error().message,
            kTargetChangedMessage);
}

}  // namespace
}  // namespace vantrell
