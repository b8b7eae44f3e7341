#include "core/paste/paste_input.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "core/clipboard_formats/test_paste_desktop.h"
#include "core/paste/paste_keys.h"
#include "platform/messages.h"
#include "platform/window_system.h"

namespace vantrell {
namespace {

using platform::InputRecord;
using testing::PasteDesktop;

// Records every send; a queued limit accepts only that many records of the
// next call, otherwise the records go on to the simulated desktop.
class ScriptedInput final : public platform::Input {
 public:
  explicit ScriptedInput(std::shared_ptr<platform::Input> real) : real_(std::move(real)) {}
  std::int16_t async_key_state(std::int32_t vk) override { return real_->async_key_state(vk); }
  std::optional<platform::Point> cursor_pos() override { return real_->cursor_pos(); }
  bool set_cursor_pos(platform::Point point) override { return real_->set_cursor_pos(point); }
  std::uint32_t send_input(std::span<const InputRecord> records) override {
    calls.emplace_back(records.begin(), records.end());
    std::uint32_t sent = 0;
    if (!limits.empty()) {
      sent = std::min<std::uint32_t>(limits.front(), static_cast<std::uint32_t>(records.size()));
      limits.pop_front();
    } else {
      sent = real_->send_input(records);
    }
    if (after_send) after_send();
    return sent;
  }

  std::deque<std::uint32_t> limits;
  std::vector<std::vector<InputRecord>> calls;
  std::function<void()> after_send;

 private:
  std::shared_ptr<platform::Input> real_;
};

// The desktop of `d` with the scripted input in place of its own.
struct ScriptedDesktop {
  explicit ScriptedDesktop(PasteDesktop& d)
      : input(std::make_shared<ScriptedInput>(d.desktop().input)), desktop(with_input(d.desktop(), input)),
        io{desktop, d.clock(), [] { return false; }} {}

  static platform::Desktop with_input(const platform::Desktop& base, std::shared_ptr<platform::Input> input) {
    platform::Desktop copy = base;
    copy.input = std::move(input);
    return copy;
  }

  std::shared_ptr<ScriptedInput> input;
  platform::Desktop desktop;
  DesktopIo io;
};

// (vk, flags) of each record.
std::vector<std::pair<std::uint16_t, std::uint32_t>> keys(const std::vector<InputRecord>& records) {
  std::vector<std::pair<std::uint16_t, std::uint32_t>> out;
  for (const InputRecord& r : records) {
    EXPECT_EQ(r.ki.extra_info, kInjectedInputTag);
    out.emplace_back(r.ki.vk, r.ki.flags);
  }
  return out;
}

constexpr std::uint32_t kUp = platform::kKeyEventKeyUp;
constexpr std::uint32_t kExt = platform::kKeyEventExtendedKey;

TEST(PasteInput, ChordsAndTheirPartialSends) {
  struct Case {
    bool shift;
    bool ctrl;
    std::uint16_t vk;
    std::deque<std::uint32_t> limits;
    std::string error;  // empty: success
    std::vector<std::pair<std::uint16_t, std::uint32_t>> releases;
  };
  const std::vector<Case> cases = {
      {true, false, platform::kVkInsert, {}, "", {}},
      {false, true, 'V', {}, "", {}},
      // Ctrl and V went down: V is released first, then Ctrl.
      {false, true, 'V', {2}, "SendInput incomplete (2/4 events)", {{'V', kUp}, {platform::kVkControl, kUp}}},
      // Ctrl, V down and V up went out: only Ctrl is left to release.
      {false, true, 'V', {3}, "SendInput incomplete (3/4 events)", {{platform::kVkControl, kUp}}},
      // Only Ctrl went out and its release is refused too.
      {false, true, 'V', {1, 0}, "SendInput incomplete (1/4 events); key release incomplete (0/1)",
       {{platform::kVkControl, kUp}}},
      // Nothing went out: nothing to release.
      {false, true, 'V', {0}, "SendInput incomplete (0/4 events)", {}},
  };
  for (const Case& c : cases) {
    PasteDesktop d;
    d.open_program("C:\\apps\\editor.exe");
    ScriptedDesktop sd(d);
    sd.input->limits = c.limits;
    const Status result = send_paste_keys(sd.io, c.shift, c.ctrl, c.vk);
    if (c.error.empty()) {
      ASSERT_TRUE(result.has_value()) << result.error().message;
    } else {
      ASSERT_FALSE(result.has_value());
      EXPECT_EQ(result.error().message, c.error);
    }
    ASSERT_FALSE(sd.input->calls.empty());
    if (c.shift) {
      EXPECT_EQ(keys(sd.input->calls[0]),
                (std::vector<std::pair<std::uint16_t, std::uint32_t>>{{platform::kVkShift, 0},
                                                                       {platform::kVkInsert, kExt},
                                                                       {platform::kVkInsert, kExt | kUp},
                                                                       {platform::kVkShift, kUp}}));
    } else {
      EXPECT_EQ(keys(sd.input->calls[0]),
                (std::vector<std::pair<std::uint16_t, std::uint32_t>>{
                    {platform::kVkControl, 0}, {'V', 0}, {'V', kUp}, {platform::kVkControl, kUp}}));
    }
    EXPECT_EQ(sd.input->calls.size(), c.releases.empty() ? 1u : 2u);
    if (!c.releases.empty()) {
      EXPECT_EQ(keys(sd.input->calls[1]), c.releases);
    }
  }
}

TEST(PasteInput, HeadlessSendsNothing) {
  PasteDesktop d;
  d.set_headless(true);
  ScriptedDesktop sd(d);
  DesktopIo io{sd.desktop, d.clock(), [] { return true; }};
  EXPECT_TRUE(send_paste_keys(io, false, true, 'V').has_value());
  EXPECT_TRUE(press_backspace(io, 3, std::nullopt).has_value());
  EXPECT_TRUE(sd.input->calls.empty());
}

TEST(PasteInput, AMenuModifierGetsACtrlTapOnlyWithoutCtrl) {
  struct Case {
    std::vector<std::uint16_t> held;
    bool tap;
  };
  const std::vector<Case> cases = {
      {{platform::kVkLMenu, platform::kVkControl}, false},
      {{platform::kVkRWin}, true},
      {{platform::kVkMenu}, true},
      {{}, false},
  };
  for (const Case& c : cases) {
    PasteDesktop d;
    for (const std::uint16_t vk : c.held) d.session().set_key_down(vk, true);
    ScriptedDesktop sd(d);
    ASSERT_TRUE(release_menu_modifiers(sd.io).has_value());
    if (c.tap) {
      ASSERT_EQ(sd.input->calls.size(), 1u);
      EXPECT_EQ(keys(sd.input->calls[0]), (std::vector<std::pair<std::uint16_t, std::uint32_t>>{
                                              {platform::kVkControl, 0}, {platform::kVkControl, kUp}}));
    } else {
      EXPECT_TRUE(sd.input->calls.empty());
    }
  }
}

TEST(PasteInput, CancellingTheTargetsMenu) {
  const auto cancel_mode_messages = [](PasteDesktop& d, platform::Hwnd window) {
    int count = 0;
    for (const auto& m : d.session().received_messages(window)) count += m.message == platform::kWmCancelMode;
    return count;
  };
  {  // No menu open: no message.
    PasteDesktop d;
    const auto editor = d.open_program("C:\\apps\\editor.exe");
    EXPECT_TRUE(cancel_target_alt_menu(d.io(), editor.window, editor.pid).has_value());
    EXPECT_EQ(cancel_mode_messages(d, editor.window), 0);
  }
  {  // An open menu is closed.
    PasteDesktop d;
    const auto editor = d.open_program("C:\\apps\\editor.exe");
    d.session().set_menu_mode(editor.window, platform::kGuiInMenuMode, editor.window, false);
    const Status result = cancel_target_alt_menu(d.io(), editor.window, editor.pid);
    EXPECT_TRUE(result.has_value()) << result.error().message;
    EXPECT_EQ(cancel_mode_messages(d, editor.window), 1);
  }
  {  // A sticky menu stays open.
    PasteDesktop d;
    const auto editor = d.open_program("C:\\apps\\editor.exe");
    d.session().set_menu_mode(editor.window, platform::kGuiPopupMenuMode, editor.window, true);
    EXPECT_EQ(cancel_target_alt_menu(d.io(), editor.window, editor.pid).error().message, kMenuStillOpenMessage);
  }
}

TEST(PasteInput, BackspaceStopsWhenTheTargetLosesTheFront) {
  PasteDesktop d;
  const auto other = d.open_program("C:\\apps\\other.exe");
  const auto editor = d.open_program("C:\\apps\\editor.exe");
  ScriptedDesktop sd(d);
  sd.input->after_send = [&] { d.session().user_activate(other.window); };
  const Status result = press_backspace(sd.io, 3, PasteTarget{editor.window, editor.pid});
  EXPECT_EQ(result.error().message, kTargetLostFocusMessage);
  EXPECT_EQ(sd.input->calls.size(), 1u);
  EXPECT_TRUE(press_backspace(sd.io, 0, PasteTarget{editor.window, editor.pid}).has_value());
}

TEST(PasteTargetChecks, ForegroundAliveAndSelectionSequence) {
  PasteDesktop d;
  const auto editor = d.open_program("C:\\apps\\editor.exe");
  const PasteTarget target{editor.window, editor.pid};
  EXPECT_TRUE(verify_foreground_target(d.io(), target).has_value());
  d.session().user_minimize(editor.window);
  EXPECT_EQ(verify_foreground_target(d.io(), target).error().message, kTargetLostFocusMessage);
  EXPECT_TRUE(verify_target_alive(d.io(), target).has_value());
  EXPECT_EQ(verify_target_alive(d.io(), PasteTarget{editor.window, editor.pid + 1}).error().message,
            kTargetChangedMessage);

  d.session().program_copy({editor.window, {platform::sim::ProgramFormat::text("selection")}});
  const std::uint32_t now = d.session().sequence_number();
  EXPECT_TRUE(check_selection_clipboard_unchanged(d.io(), false, 0).has_value());
  EXPECT_TRUE(check_selection_clipboard_unchanged(d.io(), true, now).has_value());
  EXPECT_FALSE(check_selection_clipboard_unchanged(d.io(), true, 0).has_value());
  EXPECT_FALSE(check_selection_clipboard_unchanged(d.io(), true, now + 1).has_value());
  d.set_headless(true);
  EXPECT_EQ(check_selection_clipboard_unchanged(d.io(), true, now).error().message,
            kSelectionClipboardChangedMessage);
}

}  // namespace
}  // namespace vantrell
