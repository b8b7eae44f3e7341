// Many threads at once on one simulated session: a UI thread with windows and
// a clipboard listener, a hook thread, workers that send input and messages
// and read the clipboard, a program that copies and takes the foreground, and
// threads that come and go with windows of their own.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/sim/sim_pump_thread.h"
#include "platform/sim/sim_session.h"

namespace vantrell::platform::sim {
namespace {

constexpr int kRounds = 150;
constexpr std::uint64_t kTag = 0x51A7;

std::atomic<int> g_updates{0};
std::atomic<int> g_sent{0};
std::atomic<int> g_keys{0};
std::atomic<int> g_injected{0};
std::atomic<int> g_foreground_events{0};
SimSession* g_session = nullptr;

std::int64_t ui_proc(Hwnd h, std::uint32_t msg, std::uint64_t w, std::int64_t l) {
  if (msg == kWmClipboardUpdate) ++g_updates;
  if (msg == kWmUser) {
    ++g_sent;
    return static_cast<std::int64_t>(w) + 1;
  }
  return g_session->def_window_proc(h, msg, w, l);
}

bool read_clipboard_text(SimSession& s, Hwnd reader) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    if (!s.open(reader)) {
      std::this_thread::yield();
      continue;
    }
    bool got = false;
    if (const std::uint64_t h = s.get_data(kCfUnicodeText); h != 0) {
      const std::size_t size = s.global_size(h);
      if (const std::byte* p = s.global_lock(h)) {
        std::vector<std::byte> copy(p, p + size);
        s.global_unlock(h);
        got = !copy.empty();
      }
    }
    s.close();
    return got;
  }
  return false;
}

TEST(SimSessionThreads, ManyThreadsOneDesktop) {
  auto session = SimSession::create();
  SimSession& s = *session;
  g_session = &s;

  PumpThread ui(s);
  const Hwnd ui_window = ui.run([&] {
    s.register_class(WindowClass{"TsanUi", 0, &ui_proc});
    CreateWindowSpec spec;
    spec.class_name = "TsanUi";
    spec.parent = kHwndMessage;
    const Hwnd h = s.create_window(spec);
    s.add_listener(h);
    return h;
  });

  PumpThread hooks(s);
  hooks.run([&] {
    s.set_windows_hook(kWhKeyboardLl, [](std::int32_t, std::uint64_t, std::int64_t l) -> std::int64_t {
      const KeyboardHookData* k = keyboard_hook_data(l);
      ++g_keys;
      if ((k->flags & kLlkhfInjected) != 0 && k->extra_info == kTag) ++g_injected;
      return 0;
    });
    s.set_windows_hook(kWhMouseLl, [](std::int32_t, std::uint64_t, std::int64_t) -> std::int64_t { return 0; });
    s.set_win_event_hook(kEventSystemForeground, kEventSystemForeground,
                         [](HookHandle, std::uint32_t, Hwnd, std::int32_t, std::int32_t, std::uint32_t,
                            std::uint32_t) { ++g_foreground_events; },
                         0, 0, kWinEventOutOfContext | kWinEventSkipOwnProcess);
  });

  const std::uint32_t pid = s.create_program("C:\\Windows\\notepad.exe");
  std::vector<Hwnd> program_windows;
  for (int i = 0; i < 3; ++i) {
    ProgramWindowSpec spec;
    spec.pid = pid;
    spec.rect = {i * 300, 0, i * 300 + 250, 250};
    program_windows.push_back(s.create_program_window(spec));
  }
  s.user_activate(program_windows[0]);

  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  // The program copies and the user switches windows.
  threads.emplace_back([&] {
    while (!go) std::this_thread::yield();
    for (int i = 0; i < kRounds; ++i) {
      const Hwnd w = program_windows[static_cast<std::size_t>(i) % program_windows.size()];
      s.user_activate(w);
      s.program_copy(ProgramCopy{w, {ProgramFormat::text("copy " + std::to_string(i))}});
      s.user_mouse(kWmMouseMove, Point{i, i});
    }
  });
  // Workers paste into the window in front and talk to the UI window.
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&] {
      while (!go) std::this_thread::yield();
      CreateWindowSpec spec;
      spec.class_name = "STATIC";
      spec.parent = kHwndMessage;
      const Hwnd reader = s.create_window(spec);
      const InputRecord chord[] = {InputRecord::key(kVkControl, 0, kTag), InputRecord::key('V', 0, kTag),
                                   InputRecord::key('V', kKeyEventKeyUp, kTag),
                                   InputRecord::key(kVkControl, kKeyEventKeyUp, kTag)};
      for (int i = 0; i < kRounds / 3; ++i) {
        s.send_input(chord);
        EXPECT_EQ(s.send_message(ui_window, kWmUser, static_cast<std::uint64_t>(i), 0), i + 1);
        read_clipboard_text(s, reader);
        s.foreground_window();
        s.async_key_state(kVkControl);
      }
    });
  }
  // Threads that live briefly with windows of their own.
  threads.emplace_back([&] {
    while (!go) std::this_thread::yield();
    for (int i = 0; i < kRounds / 10; ++i) {
      std::thread([&] {
        CreateWindowSpec spec;
        spec.class_name = "STATIC";
        spec.style = kWsVisible | kWsPopup;
        spec.width = 50;
        spec.height = 50;
        const Hwnd h = s.create_window(spec);
        s.set_prop(h, "k", 1);
        s.enum_windows();
        s.window_from_point(Point{10, 10});
      }).join();
    }
  });
  go = true;
  for (auto& t : threads) t.join();
  ui.run([] {});
  hooks.run([] {});

  EXPECT_GT(g_updates.load(), 0);
  EXPECT_EQ(g_sent.load(), 2 * (kRounds / 3));
  EXPECT_EQ(g_injected.load(), 2 * (kRounds / 3) * 4);
  EXPECT_GE(g_keys.load(), g_injected.load());
  EXPECT_GT(g_foreground_events.load(), 0);
  EXPECT_EQ(s.memory_stats().bad_frees, 0u);
}

}  // namespace
}  // namespace vantrell::platform::sim
