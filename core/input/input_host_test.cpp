// The input subsystem inside a host on the simulated desktop: the hotkey
// listener, the settings application and the low-level hook thread.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "core/host/host_test_support.h"
#include "core/input/global_hotkey.h"
#include "core/input/hooks.h"
#include "core/input/hotkey_settings.h"
#include "core/input/input_registration.h"
#include "core/input/input_state.h"
#include "core/paste/paste_keys.h"
#include "platform/hooks.h"
#include "platform/hotkeys.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/sim/sim_session.h"

namespace vantrell::testing {
namespace {

using platform::kModControl;
using platform::kModNoRepeat;
using platform::kModShift;
using platform::kModWin;

class InputHostTest : public HostTest {
 protected:
  HostRegistrations registrations() {
    HostRegistrations r;
    register_input_subsystem(r);
    r.services.run_verb = [this](const Host&, std::string_view line) -> TextResult {
      std::lock_guard lock(mutex_);
      verbs_.emplace_back(line);
      cv_.notify_all();
      return {};
    };
    return r;
  }

  platform::sim::SimSession& session() { return *sim_.session; }

  template <class F>
  auto with_input(const Host& host, F&& f) {
    auto locked = lock_host_state(*host.shared);
    return f(*locked->parts.find<InputState>(), *locked);
  }

  std::vector<HotkeyStatusEntry> status(const Host& host) {
    return with_input(host, [](InputState& input, HostState&) { return input.hotkey_status; });
  }

  std::vector<std::pair<std::int32_t, std::uint32_t>> registered_ids() {
    std::vector<std::pair<std::int32_t, std::uint32_t>> ids;
    for (const auto& e : session().hotkeys())
      if (e.pid == session().own_pid()) ids.emplace_back(e.id, e.modifiers);
    std::ranges::sort(ids);
    return ids;
  }

  bool wait_for_verb(std::string_view line) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, std::chrono::seconds(5), [&] { return std::ranges::find(verbs_, line) != verbs_.end(); });
  }

  bool wait_logged(std::string_view text, std::size_t count) {
    for (int i = 0; i < 2000; ++i) {
      if (logged(text).size() >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<std::string> verbs_;
};

TEST_F(InputHostTest, HostRegistersItsHotkeysAndRunsTheVerbOnAPress) {
  Host host = open(registrations());
  EXPECT_TRUE(thread_running(kHotkeyThreadName));
  EXPECT_EQ(registered_ids(), (std::vector<std::pair<std::int32_t, std::uint32_t>>{
                                  {1, kModControl}, {2, kModControl | kModShift}, {4, kModWin | kModNoRepeat}}));
  with_input(host, [](InputState&, HostState& state) { state.config.clip.use_win_v_shortcut = true; });
  apply_global_hotkey_settings(host);  // a second apply replaces the set without an error
  apply_global_hotkey_settings(host);
  EXPECT_EQ(registered_ids().size(), 4u);
  for (const auto& entry : status(host)) EXPECT_EQ(entry.status, HotkeyStatus::Registered) << entry.message;

  session().set_key_down(platform::kVkControl, true);
  session().user_key(192, true);
  session().user_key(192, false);
  session().set_key_down(platform::kVkControl, false);
  EXPECT_TRUE(wait_for_verb("clip toggle"));
}

TEST_F(InputHostTest, OccupiedCombinationAndDuplicateWinV) {
  session().occupy_hotkey(kModControl | kModShift, 192, sim_.explorer_pid);
  write_config("HotkeyConfig.json", R"({"HotkeyShowClipboard":"Win+V"})");
  Host host = open(registrations());
  with_input(host, [](InputState&, HostState& state) {
    state.config.hotkeys.hotkey_show_clipboard = "Win+V";
    state.config.clip.use_win_v_shortcut = true;
  });
  apply_global_hotkey_settings(host);
  const auto entries = status(host);
  EXPECT_EQ(entries[0].status, HotkeyStatus::Registered);
  EXPECT_EQ(entries[1].message, "收藏面板 快捷键 Ctrl+Shift+` 已被其他程序占用，注册失败。");
  EXPECT_EQ(entries[3].message, "Win+V 打开剪贴板 快捷键 Win+V 与其他命令重复，未注册。");
  EXPECT_EQ(entries[4].status, HotkeyStatus::Registered);
  EXPECT_EQ(registered_ids(), (std::vector<std::pair<std::int32_t, std::uint32_t>>{{1, kModWin},
                                                                                    {4, kModWin | kModNoRepeat}}));
}

TEST_F(InputHostTest, StoppedListenerLeavesEveryHotkeyUnconfirmed) {
  Host host = open(registrations());
  auto slot = with_input(host, [](InputState& input, HostState&) { return input.shared->listener_slot; });
  {
    std::lock_guard lock(slot->mutex);
    (void)slot->listener->commands().send(HotkeyStop{});
    wake_hotkey_listener(*slot->listener->wake());
  }
  EXPECT_FALSE(thread_running(kHotkeyThreadName, false));  // it ended
  apply_global_hotkey_settings(host);
  const auto entries = status(host);
  EXPECT_EQ(entries[0].message, "显示/隐藏剪贴板窗口 快捷键 Ctrl+` 注册未确认：未收到注册结果。");
  EXPECT_EQ(entries[4].status, HotkeyStatus::Failed);
  EXPECT_EQ(entries[2].status, HotkeyStatus::Registered);
  EXPECT_TRUE(registered_ids().empty());
}

TEST_F(InputHostTest, QuickPasteTriggerAndMouseButtonFollowTheSettings) {
  Host host = open(registrations());
  EXPECT_TRUE(thread_running(kHooksThreadName));
  session().fail_next(platform::sim::SimOp::SetWindowsHook, 5, 3);
  with_input(host, [](InputState& input, HostState& state) {
    state.config.quick_paste.mouse_wheel_trigger = " X2 ";
    state.config.hotkeys.hotkey_quick_paste = "";
    input.qp_armed_button = MouseWheelTrigger::X1;
  });
  apply_global_hotkey_settings(host);
  apply_global_hotkey_settings(host);  // unchanged: nothing posted
  with_input(host, [](InputState& input, HostState&) {
    EXPECT_EQ(input.qp_trigger_button, MouseWheelTrigger::X2);
    EXPECT_TRUE(input.qp_cancelled);
    EXPECT_FALSE(input.quick_paste_hotkey_enabled);
    EXPECT_EQ(input.quick_paste_keys.trigger_key, 192u);  // the fallback chord stays
    EXPECT_TRUE(input.quick_paste_keys.alt);
  });
  with_input(host, [](InputState&, HostState& state) { state.config.quick_paste.mouse_wheel_trigger = "x1"; });
  apply_global_hotkey_settings(host);
  ASSERT_TRUE(wait_logged("Could not prioritize the quick-paste mouse hook", 2));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(logged("Could not prioritize the quick-paste mouse hook").size(), 2u);
  EXPECT_EQ(session().hook_count(platform::kWhMouseLl), 1u);  // the old hook stays
}

TEST_F(InputHostTest, OwnTaggedKeysPassUnroutedAndOthersReachRouting) {
  Host host = open(registrations());
  ASSERT_TRUE(thread_running(kHooksThreadName));
  const platform::InputRecord own[] = {tagged_key('V', 0)};
  ASSERT_EQ(sim_.desktop.input->send_input(own), 1u);
  EXPECT_FALSE(with_input(host, [](InputState& input, HostState&) { return input.keys_down['V']; }));
  const platform::InputRecord foreign[] = {platform::InputRecord::key('V', 0, 7)};
  ASSERT_EQ(sim_.desktop.input->send_input(foreign), 1u);
  EXPECT_TRUE(with_input(host, [](InputState& input, HostState&) { return input.keys_down['V']; }));
}

TEST_F(InputHostTest, ClaimedShortcutRepeatsAndReleaseAreSwallowed) {
  Host host = open(registrations());
  ASSERT_TRUE(thread_running(kHooksThreadName));
  auto shared = with_input(host, [](InputState& input, HostState&) { return input.shared; });
  EXPECT_FALSE(session().user_key('A', true));
  shared->shortcut_keys[0].store(3);  // the press was taken as Ctrl+A
  EXPECT_TRUE(session().user_key('A', true));
  EXPECT_TRUE(session().user_key('A', false));
  EXPECT_FALSE(session().user_key('A', true));
  EXPECT_FALSE(session().user_key('A', false));
}

TEST_F(InputHostTest, BusyHostPassesTheKeyAndTheNextRoutingResyncs) {
  Host host = open(registrations());
  ASSERT_TRUE(thread_running(kHooksThreadName));
  platform::sim::ProgramWindowSpec spec;
  spec.pid = session().create_program("C:\\Tools\\editor.exe");
  const platform::Hwnd editor = session().create_program_window(spec);
  session().user_activate(editor);
  auto shared = with_input(host, [](InputState& input, HostState&) {
    input.qp_armed_button = MouseWheelTrigger::X2;
    input.caps_layer_latch = true;
    input.keys_down.set('Q');
    return input.shared;
  });
  {
    auto held = lock_host_state(*host.shared);
    EXPECT_FALSE(session().user_key('B', true));
  }
  EXPECT_EQ(shared->stats.keyboard_busy.load(), 1u);
  EXPECT_TRUE(shared->resync_requested.load());
  bool reached = false;
  for (const auto& input : session().received_input(editor)) reached |= input.vk == 'B' && input.down;
  EXPECT_TRUE(reached);

  EXPECT_FALSE(session().user_key('B', false));
  with_input(host, [](InputState& input, HostState&) {
    EXPECT_FALSE(input.qp_armed_button.has_value());
    EXPECT_FALSE(input.caps_layer_latch);
    EXPECT_FALSE(input.keys_down['Q']);
    EXPECT_EQ(input.input_activity, 1u);
  });
  EXPECT_EQ(shared->stats.resync_dropped.load(), 1u);
  EXPECT_FALSE(shared->resync_requested.load());
}

TEST_F(InputHostTest, SecondStartStartsNoThreadAndHeadlessStartsNone) {
  Host host = open(registrations());
  ASSERT_TRUE(thread_running(kHooksThreadName));
  LowLevelHooks second = start_low_level_hooks(host);
  EXPECT_FALSE(second.thread.joinable());
  host = Host{};
  EXPECT_FALSE(thread_running(kHooksThreadName, false));
  EXPECT_FALSE(thread_running(kHotkeyThreadName, false));  // it ended

  environment().set(std::string(kHeadlessVariable), "1");
  Host headless = open(registrations());
  EXPECT_FALSE(thread_running(kHooksThreadName, true));
  EXPECT_EQ(status(headless)[0].message, "显示/隐藏剪贴板窗口 快捷键 Ctrl+` 注册失败：监听器未初始化。");
}

TEST_F(InputHostTest, KeyboardHookThatCannotBeInstalledIsLogged) {
  session().fail_next(platform::sim::SimOp::SetWindowsHook, 5);
  Host host = open(registrations());
  ASSERT_TRUE(wait_logged("Could not install the low-level keyboard hook", 1));
  for (int i = 0; i < 500 && session().hook_count(platform::kWhMouseLl) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(session().hook_count(platform::kWhMouseLl), 1u);  // the thread goes on without it
  EXPECT_EQ(session().hook_count(platform::kWhKeyboardLl), 0u);
}

}  // namespace
}  // namespace vantrell::testing
