#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>

#include "platform/last_error.h"
#include "platform/sim/sim_pump_thread.h"
#include "platform/sim/sim_session.h"

namespace vantrell::platform::sim {
namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t kOwnTag = 0x56414E54;  // the program's mark on its own input

struct Target {
  std::shared_ptr<SimSession> s = SimSession::create();
  std::uint32_t pid = s->create_program("C:\\Windows\\notepad.exe");
  Hwnd hwnd = 0;

  Target() {
    ProgramWindowSpec spec;
    spec.pid = pid;
    spec.class_name = "Notepad";
    hwnd = s->create_program_window(spec);
    s->user_activate(hwnd);
  }
};

// What the hooks of a hook thread saw.
struct HookLog {
  std::mutex mutex;
  std::vector<KeyboardHookData> keys;
  std::vector<std::pair<std::uint64_t, MouseHookData>> mice;
};

TEST(SimInput, AHookSwallowsAKey) {
  Target t;
  SimSession& s = *t.s;
  PumpThread hook_thread(s);
  static HookLog* log = nullptr;
  static SimSession* session = nullptr;
  HookLog seen;
  log = &seen;
  session = &s;
  static HookHandle handle = 0;
  handle = hook_thread.run([&] {
    return s.set_windows_hook(kWhKeyboardLl, [](std::int32_t code, std::uint64_t w, std::int64_t l) -> std::int64_t {
      const KeyboardHookData* k = keyboard_hook_data(l);
      {
        std::lock_guard g(log->mutex);
        log->keys.push_back(*k);
      }
      if (code >= 0 && k->vk == 'Q') return 1;
      return session->call_next_hook(handle, code, w, l);
    });
  });
  EXPECT_TRUE(s.user_key('Q', true));
  EXPECT_TRUE(s.user_key('Q', false));
  EXPECT_FALSE(s.user_key('W', true));
  EXPECT_FALSE(s.user_key('W', false));
  EXPECT_EQ(s.async_key_state('Q'), 0);  // a swallowed key never went down
  const auto got = s.received_input(t.hwnd);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].vk, 'W');
  EXPECT_TRUE(got[0].down);
  EXPECT_FALSE(got[1].down);
  std::lock_guard g(seen.mutex);
  ASSERT_EQ(seen.keys.size(), 4u);
  EXPECT_EQ(seen.keys[1].flags & kLlkhfUp, kLlkhfUp);
  EXPECT_EQ(seen.keys[0].flags & kLlkhfInjected, 0u);
}

TEST(SimInput, InjectedCtrlVReachesTheForegroundWindowWithItsTag) {
  Target t;
  SimSession& s = *t.s;
  PumpThread hook_thread(s);
  static HookLog* log = nullptr;
  HookLog seen;
  log = &seen;
  hook_thread.run([&] {
    s.set_windows_hook(kWhKeyboardLl, [](std::int32_t, std::uint64_t w, std::int64_t l) -> std::int64_t {
      std::lock_guard g(log->mutex);
      log->keys.push_back(*keyboard_hook_data(l));
      (void)w;
      return 0;
    });
  });
  const InputRecord chord[] = {
      InputRecord::key(kVkControl, 0, kOwnTag),
      InputRecord::key('V', 0, kOwnTag),
      InputRecord::key('V', kKeyEventKeyUp, kOwnTag),
      InputRecord::key(kVkControl, kKeyEventKeyUp, kOwnTag),
  };
  // Sent from a worker, as the program's input executor does.
  std::uint32_t sent = 0;
  std::thread([&] { sent = s.send_input(chord); }).join();
  EXPECT_EQ(sent, 4u);

  const auto got = s.received_input(t.hwnd);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].vk, kVkControl);
  EXPECT_EQ(got[1].vk, 'V');
  EXPECT_TRUE(got[1].down);
  EXPECT_FALSE(got[2].down);
  for (const auto& in : got) {
    EXPECT_TRUE(in.injected);
    EXPECT_EQ(in.extra_info, kOwnTag);
  }
  std::lock_guard g(seen.mutex);
  ASSERT_EQ(seen.keys.size(), 4u);
  for (const auto& k : seen.keys) {
    EXPECT_EQ(k.flags & kLlkhfInjected, kLlkhfInjected);
    EXPECT_EQ(k.extra_info, kOwnTag);
  }
  EXPECT_EQ(s.async_key_state(kVkControl), 0);
}

TEST(SimInput, APartialSendInputReportsHowManyWentIn) {
  Target t;
  SimSession& s = *t.s;
  const InputRecord chord[] = {
      InputRecord::key(kVkShift, 0, kOwnTag),
      InputRecord::key(kVkInsert, kKeyEventExtendedKey, kOwnTag),
      InputRecord::key(kVkInsert, kKeyEventExtendedKey | kKeyEventKeyUp, kOwnTag),
      InputRecord::key(kVkShift, kKeyEventKeyUp, kOwnTag),
  };
  s.limit_next_send_input(2);
  EXPECT_EQ(s.send_input(chord), 2u);
  EXPECT_LT(s.async_key_state(kVkShift), 0);  // left down by the partial send
  EXPECT_LT(s.async_key_state(kVkLShift), 0);
  EXPECT_EQ(s.async_key_state(kVkRShift), 0);
  EXPECT_EQ(s.received_input(t.hwnd).size(), 2u);
  EXPECT_EQ(s.send_input(std::span(chord).subspan(2)), 2u);  // the limit was for one call
  EXPECT_EQ(s.async_key_state(kVkShift), 0);
}

TEST(SimInput, UnicodeRecordsArriveAsCharacters) {
  Target t;
  SimSession& s = *t.s;
  InputRecord a = InputRecord::key(0, kKeyEventUnicode, kOwnTag);
  a.ki.scan = u'中';
  InputRecord a_up = a;
  a_up.ki.flags |= kKeyEventKeyUp;
  const InputRecord enter[] = {InputRecord::key(kVkReturn, 0, kOwnTag), InputRecord::key(kVkReturn, kKeyEventKeyUp, kOwnTag)};
  const InputRecord chars[] = {a, a_up};
  s.send_input(chars);
  s.send_input(enter);
  EXPECT_EQ(s.received_text(t.hwnd), u"中\n");
}

TEST(SimInput, TextFieldInsertsTheClipboardTextOnPasteChords) {
  auto s = SimSession::create();
  const std::uint32_t pid = s->create_program("C:\\Apps\\target.exe");
  ProgramWindowSpec field_spec;
  field_spec.pid = pid;
  field_spec.text_field = true;
  const Hwnd field = s->create_program_window(field_spec);
  ProgramWindowSpec plain_spec;
  plain_spec.pid = pid;
  const Hwnd plain = s->create_program_window(plain_spec);
  s->program_copy(ProgramCopy{plain, {ProgramFormat::text("剪贴 text")}});

  const InputRecord ctrl_v[] = {InputRecord::key(kVkControl, 0, kOwnTag), InputRecord::key('V', 0, kOwnTag),
                                InputRecord::key('V', kKeyEventKeyUp, kOwnTag),
                                InputRecord::key(kVkControl, kKeyEventKeyUp, kOwnTag)};
  const InputRecord shift_insert[] = {
      InputRecord::key(kVkShift, 0, kOwnTag), InputRecord::key(kVkInsert, 0, kOwnTag),
      InputRecord::key(kVkInsert, kKeyEventKeyUp, kOwnTag), InputRecord::key(kVkShift, kKeyEventKeyUp, kOwnTag)};
  const InputRecord v_alone[] = {InputRecord::key('V', 0, kOwnTag), InputRecord::key('V', kKeyEventKeyUp, kOwnTag)};

  s->user_activate(field);
  s->send_input(ctrl_v);
  s->send_input(v_alone);  // a V without Ctrl inserts nothing
  s->send_input(shift_insert);
  EXPECT_EQ(s->received_text(field), u"剪贴 text剪贴 text");

  s->user_activate(plain);  // an ordinary window only records the keys
  s->send_input(ctrl_v);
  EXPECT_EQ(s->received_text(plain), u"");
}

TEST(SimInput, HotkeysConflictAndReachTheirOwner) {
  Target t;
  SimSession& s = *t.s;
  PumpThread listener(s);
  static std::atomic<int> hotkeys_seen{0};
  static std::atomic<std::int64_t> last_id{0};
  hotkeys_seen = 0;
  const Hwnd w = listener.run([&] {
    s.register_class(WindowClass{"Hotkeys", 0, [](Hwnd, std::uint32_t msg, std::uint64_t wp, std::int64_t) -> std::int64_t {
                                   if (msg == kWmHotkey) {
                                     ++hotkeys_seen;
                                     last_id = static_cast<std::int64_t>(wp);
                                   }
                                   return msg == kWmNcCreate ? 1 : 0;
                                 }});
    CreateWindowSpec spec;
    spec.class_name = "Hotkeys";
    spec.parent = kHwndMessage;
    return s.create_window(spec);
  });
  const std::uint32_t other = s.create_program("C:\\Apps\\grabber.exe");
  s.occupy_hotkey(kModControl | kModAlt, 'X', other);
  EXPECT_TRUE(listener.run([&] {
    return !s.register_hotkey(w, 1, kModControl | kModAlt | kModNoRepeat, 'X') &&
           last_error() == kErrorHotkeyAlreadyRegistered;
  }));
  EXPECT_TRUE(listener.run([&] { return s.register_hotkey(w, 1, kModWin, 'V'); }));
  EXPECT_TRUE(listener.run([&] { return !s.register_hotkey(w, 1, kModWin, 'B'); }));  // the id is taken
  EXPECT_FALSE(s.register_hotkey(w, 2, kModWin, 'C'));  // a window of another thread
  EXPECT_EQ(last_error(), 1408u);

  s.user_key(kVkLWin, true);
  s.user_key('V', true);
  s.user_key('V', false);
  s.user_key(kVkLWin, false);
  listener.run([] {});
  EXPECT_EQ(hotkeys_seen.load(), 1);
  EXPECT_EQ(last_id.load(), 1);
  for (const auto& in : s.received_input(t.hwnd)) EXPECT_FALSE(in.vk == 'V' && in.down);  // the press went to the hotkey

  EXPECT_TRUE(listener.run([&] { return s.unregister_hotkey(w, 1); }));
  EXPECT_TRUE(listener.run([&] { return s.register_hotkey(w, 1, kModWin, 'V'); }));
}

TEST(SimInput, AHookThatDoesNotAnswerIsPassedBy) {
  Target t;
  SimSession& s = *t.s;
  s.set_hook_timeout(20ms);
  std::promise<void> release;
  std::promise<void> installed;
  std::thread stuck([&] {
    s.set_windows_hook(kWhKeyboardLl, [](std::int32_t, std::uint64_t, std::int64_t) -> std::int64_t { return 1; });
    installed.set_value();
    release.get_future().wait();  // never pumps: its hook is never called
  });
  installed.get_future().wait();
  EXPECT_FALSE(s.user_key('K', true));
  EXPECT_EQ(s.received_input(t.hwnd).size(), 1u);
  release.set_value();
  stuck.join();
  EXPECT_EQ(s.hook_count(kWhKeyboardLl), 0u);  // gone with its thread
}

TEST(SimInput, TheHookInstalledLastRunsFirst) {
  Target t;
  SimSession& s = *t.s;
  PumpThread first(s);
  PumpThread second(s);
  static std::vector<int>* order = nullptr;
  static std::mutex* order_mutex = nullptr;
  std::vector<int> calls;
  std::mutex m;
  order = &calls;
  order_mutex = &m;
  first.run([&] {
    s.set_windows_hook(kWhMouseLl, [](std::int32_t, std::uint64_t, std::int64_t) -> std::int64_t {
      std::lock_guard g(*order_mutex);
      order->push_back(1);
      return 0;
    });
  });
  static std::vector<MouseHookData>* mice = nullptr;
  std::vector<MouseHookData> seen;
  mice = &seen;
  second.run([&] {
    s.set_windows_hook(kWhMouseLl, [](std::int32_t, std::uint64_t msg, std::int64_t l) -> std::int64_t {
      std::lock_guard g(*order_mutex);
      order->push_back(2);
      mice->push_back(*mouse_hook_data(l));
      return msg == kWmMouseWheel ? 1 : 0;  // swallows the wheel
    });
  });
  EXPECT_FALSE(s.user_mouse(kWmXButtonDown, {200, 200}, 2u << 16));
  EXPECT_TRUE(s.user_mouse(kWmMouseWheel, {200, 200}, static_cast<std::uint32_t>(-120) << 16));
  std::lock_guard g(m);
  EXPECT_EQ(calls, (std::vector<int>{2, 1, 2}));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].mouse_data >> 16, 2u);
  EXPECT_EQ(static_cast<std::int16_t>(seen[1].mouse_data >> 16), -120);
  EXPECT_LT(s.async_key_state(kVkXButton2), 0);
}

TEST(SimInput, AClickActivatesTheWindowUnderThePointer) {
  Target t;
  SimSession& s = *t.s;
  ProgramWindowSpec spec;
  spec.pid = t.pid;
  spec.rect = {1000, 100, 1400, 400};
  const Hwnd other = s.create_program_window(spec);
  spec.rect = {1000, 500, 1400, 800};
  spec.ex_style = kWsExNoActivate;
  const Hwnd toolbar = s.create_program_window(spec);
  s.user_click({1100, 200});
  EXPECT_EQ(s.foreground_window(), other);
  s.user_click({1100, 600});
  EXPECT_EQ(s.foreground_window(), other);  // a no-activate window stays behind
  ASSERT_FALSE(s.received_input(toolbar).empty());
  EXPECT_EQ(*s.cursor_pos(), (Point{1100, 600}));
  s.fail_cursor(true);
  EXPECT_FALSE(s.cursor_pos());
}

}  // namespace
}  // namespace vantrell::platform::sim

namespace vantrell::platform::sim {
namespace {

TEST(SimInput, AWindowCanRefuseActivationByClick) {
  Target t;
  SimSession& s = *t.s;
  PumpThread ui(s);
  static SimSession* session = nullptr;
  session = &s;
  const Hwnd overlay = ui.run([&] {
    s.register_class(WindowClass{"Overlay", 0, [](Hwnd h, std::uint32_t msg, std::uint64_t w, std::int64_t l) -> std::int64_t {
                                   constexpr std::int64_t kMaNoActivate = 3;
                                   if (msg == kWmMouseActivate) return kMaNoActivate;
                                   return session->def_window_proc(h, msg, w, l);
                                 }});
    CreateWindowSpec spec;
    spec.class_name = "Overlay";
    spec.style = kWsPopup | kWsVisible;
    spec.x = 1500;
    spec.y = 500;
    spec.width = 200;
    spec.height = 200;
    return s.create_window(spec);
  });
  s.user_click({1550, 550});
  EXPECT_EQ(s.foreground_window(), t.hwnd);  // the program in front keeps the focus
  ui.run([] {});
  EXPECT_EQ(s.window_from_point({1550, 550}), overlay);
}

TEST(SimTray, IconsClicksMenusAndExplorerRestarts) {
  auto s = SimSession::create();
  PumpThread tray_thread(*s);
  static std::vector<std::pair<std::uint32_t, std::int64_t>>* heard = nullptr;
  static SimSession* session = nullptr;
  static std::uint32_t taskbar_created = 0;
  std::vector<std::pair<std::uint32_t, std::int64_t>> log;
  heard = &log;
  session = s.get();
  taskbar_created = s->register_window_message("TaskbarCreated");
  EXPECT_EQ(s->register_window_message("taskbarcreated"), taskbar_created);
  const Hwnd window = tray_thread.run([&] {
    s->register_class(WindowClass{"Tray", 0, [](Hwnd h, std::uint32_t msg, std::uint64_t w, std::int64_t l) -> std::int64_t {
                                    if (msg == 0x813D || msg == taskbar_created) heard->emplace_back(msg, l);
                                    return session->def_window_proc(h, msg, w, l);
                                  }});
    CreateWindowSpec spec;
    spec.class_name = "Tray";
    spec.ex_style = kWsExToolWindow;
    return s->create_window(spec);
  });
  const std::uint64_t icon = s->load_icon(s->module_handle(), 1);
  ASSERT_NE(icon, 0u);
  NotifyIconData data{window, 1, kNifMessage | kNifIcon | kNifTip, 0x813D, icon, "Vantrell"};
  EXPECT_TRUE(s->notify_icon(kNimAdd, data));
  EXPECT_FALSE(s->notify_icon(kNimAdd, data));
  data.tip = "Vantrell · 剪贴板";
  data.flags = kNifTip;
  EXPECT_TRUE(s->notify_icon(kNimModify, data));
  EXPECT_EQ(s->tray_icons().at(0).tip, "Vantrell · 剪贴板");
  EXPECT_TRUE(s->click_tray_icon(window, 1, kWmLButtonUp));
  s->restart_taskbar();
  EXPECT_TRUE(s->tray_icons().empty());
  tray_thread.run([] {});
  EXPECT_EQ(log, (std::vector<std::pair<std::uint32_t, std::int64_t>>{{0x813D, kWmLButtonUp}, {taskbar_created, 0}}));

  s->queue_menu_answer(42);
  const std::vector<MenuItem> menu{{42, "Open", 0, {}}, {0, "", kMfSeparator, {}}, {43, "Quit", 0, {}}};
  EXPECT_EQ(s->track_popup_menu(menu, kTpmReturnCmd, {10, 10}, window), 42u);
  EXPECT_EQ(s->track_popup_menu(menu, kTpmReturnCmd, {10, 10}, window), 0u);  // dismissed
  EXPECT_EQ(s->shown_menus().size(), 2u);
  s->fail_next(SimOp::NotifyIcon, kErrorAccessDenied);
  EXPECT_FALSE(s->notify_icon(kNimAdd, data));
}

TEST(SimInput, ObservedInputReachesTheHooksAndTheKeyStateOnly) {
  Target t;
  SimSession& s = *t.s;
  PumpThread hook_thread(s);
  static HookLog* log = nullptr;
  static SimSession* session = nullptr;
  HookLog seen;
  log = &seen;
  session = &s;
  static HookHandle handle = 0;
  handle = hook_thread.run([&] {
    return s.set_windows_hook(kWhKeyboardLl, [](std::int32_t code, std::uint64_t w, std::int64_t l) -> std::int64_t {
      {
        std::lock_guard g(log->mutex);
        log->keys.push_back(*keyboard_hook_data(l));
      }
      return session->call_next_hook(handle, code, w, l);
    });
  });
  s.occupy_hotkey(kModControl, 'K', t.pid);
  EXPECT_FALSE(s.observe_user_key(kVkLControl, true));
  EXPECT_FALSE(s.observe_user_key('K', true));
  EXPECT_LT(s.async_key_state(kVkControl), 0);
  EXPECT_FALSE(s.observe_user_key('K', false));
  EXPECT_FALSE(s.observe_user_key(kVkLControl, false));
  EXPECT_EQ(s.async_key_state(kVkControl), 0);
  EXPECT_FALSE(s.observe_user_mouse(kWmLButtonDown, Point{5, 5}));
  EXPECT_LT(s.async_key_state(kVkLButton), 0);
  s.observe_user_mouse(kWmLButtonUp, Point{5, 5});
  EXPECT_TRUE(s.received_input(t.hwnd).empty()) << "the real desktop delivered it already";
  std::lock_guard g(seen.mutex);
  EXPECT_EQ(seen.keys.size(), 4u);
}

}  // namespace
}  // namespace vantrell::platform::sim
