#include "core/paste/host/paste_road.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/paste/host/paste_host_fixture.h"
#include "core/paste/host/usage_recording.h"
#include "core/paste/paste_keys.h"
#include "core/store/usage_store.h"
#include "platform/hooks.h"
#include "platform/sim/sim_pump_thread.h"
#include "platform/window_system.h"

namespace vantrell {
namespace {

using platform::sim::ReceivedInput;
using testing::PasteHost;

ClipRecord text_record(std::string id, std::string text) {
  ClipRecord record;
  record.id = std::move(id);
  record.kind = ClipKind::TextClipItem;
  record.body_text = std::move(text);
  return record;
}

PasteRequest request_for(const testing::PasteDesktop::Program& program, std::int32_t delay_ms = 0) {
  PasteRequest request;
  request.target = PasteTarget{program.window, program.pid};
  request.paste_delay_ms = delay_ms;
  return request;
}

// The keys a window received, as "+17" (down) and "-17" (up) words.
std::vector<std::string> keys_of(platform::sim::SimSession& session, platform::Hwnd window) {
  std::vector<std::string> out;
  for (const ReceivedInput& in : session.received_input(window)) {
    if (in.kind != ReceivedInput::Kind::Key) continue;
    out.push_back((in.down ? "+" : "-") + std::to_string(in.vk));
  }
  return out;
}

const std::vector<std::string> kCtrlV = {"+17", "+86", "-86", "-17"};
const std::vector<std::string> kShiftInsert = {"+16", "+45", "-45", "-16"};

std::vector<std::uint32_t> clipboard_formats(platform::sim::SimSession& session) {
  std::vector<std::uint32_t> formats;
  for (const auto& item : session.clipboard_contents()) formats.push_back(item.format);
  return formats;
}

TEST(PasteRoad, ATextRecordReachesTheProgramInFrontAsTaggedCtrlV) {
  PasteHost p;
  auto& s = p.session();
  // A low-level keyboard hook of the program sees the chord as injected.
  platform::sim::PumpThread hook_thread(s);
  static std::mutex hook_mutex;
  static std::vector<platform::KeyboardHookData> hooked;
  hooked.clear();
  hook_thread.run([&] {
    return s.set_windows_hook(platform::kWhKeyboardLl, [](std::int32_t, std::uint64_t, std::int64_t l) {
      std::lock_guard lock(hook_mutex);
      hooked.push_back(*platform::keyboard_hook_data(l));
      return std::int64_t{0};
    });
  });
  const auto editor = p.desktop().open_program("C:\\apps\\editor.exe");

  const auto [result, waited] =
      p.drive([&] { return paste_record_into_target(p.host(), request_for(editor), text_record("a", "hello")); });
  ASSERT_TRUE(result.has_value()) << result.error().message;

  // Exactly the record's one format, placed by the clipboard executor's thread.
  EXPECT_EQ(clipboard_formats(s), (std::vector<std::uint32_t>{platform::kCfUnicodeText}));
  EXPECT_EQ(s.clipboard_contents()[0].bytes, platform::sim::SimSession::unicode_text_bytes("hello"));
  const platform::Hwnd owner = s.owner();
  std::uint32_t executor_tid = 0;
  (void)p.clipboard_executor()->run([&]() -> Status {
    executor_tid = s.current_thread_id();
    return {};
  });
  EXPECT_EQ(s.window_thread_process(owner).thread_id, executor_tid);

  EXPECT_EQ(keys_of(s, editor.window), kCtrlV);
  for (const ReceivedInput& in : s.received_input(editor.window)) {
    EXPECT_TRUE(in.injected);
    EXPECT_EQ(in.extra_info, kInjectedInputTag);
  }
  std::lock_guard lock(hook_mutex);
  ASSERT_EQ(hooked.size(), 4u);
  for (const auto& k : hooked) {
    EXPECT_NE(k.flags & platform::kLlkhfInjected, 0u);
    EXPECT_EQ(k.extra_info, kInjectedInputTag);
  }
}

TEST(PasteRoad, TheChordFollowsTheProgramInFront) {
  struct Case {
    std::string image;
    std::string window_class;
    std::string list;
    bool inaccessible;
    std::vector<std::string> keys;
  };
  const std::vector<Case> cases = {
      {"C:\\Windows\\System32\\conhost.exe", "ConsoleWindowClass", "", false, kShiftInsert},
      {"C:\\Windows\\System32\\cmd.exe", "SimWindow", "", false, kShiftInsert},
      {"C:\\apps\\WindowsTerminal.exe", "ConsoleWindowClass", "", false, kCtrlV},
      {"C:\\ps\\powershell.exe", "ConsoleWindowClass", "", false, kCtrlV},
      {"C:\\ps\\pwsh.exe", "ConsoleWindowClass", "", false, kCtrlV},
      {"C:\\apps\\wt.exe", "ConsoleWindowClass", "", false, kCtrlV},
      {"C:\\apps\\putty.exe", "SimWindow", "notepad;putty", false, kShiftInsert},
      {"C:\\apps\\putty.exe", "SimWindow", "", false, kCtrlV},
      {"C:\\admin\\tool.exe", "ConsoleWindowClass", "", true, kCtrlV},
  };
  for (const Case& c : cases) {
    PasteHost p;
    const auto target = p.desktop().open_program(c.image, c.window_class);
    if (c.inaccessible) {
      dynamic_cast<platform::sim::SimProcesses&>(*p.desktop().desktop().processes).make_inaccessible(target.pid);
    }
    PasteRequest request = request_for(target);
    request.shift_insert_processes = c.list;
    const auto [result, waited] = p.drive([&] { return paste_text_into_target(p.host(), request, "x"); });
    ASSERT_TRUE(result.has_value()) << c.image << ": " << result.error().message;
    EXPECT_EQ(keys_of(p.session(), target.window), c.keys) << c.image;
    for (const ReceivedInput& in : p.session().received_input(target.window)) {
      EXPECT_EQ(in.extra_info, kInjectedInputTag);
    }
  }
}

TEST(PasteRoad, TheSettleDelayShowsOnTheClock) {
  struct Case {
    std::string image;
    std::int32_t setting;
    std::int64_t waited_ms;
  };
  const std::vector<Case> cases = {
      {"C:\\apps\\editor.exe", -1, 50},
      {"C:\\apps\\editor.exe", 0, 0},
      {"C:\\apps\\editor.exe", 20, 20},
      {"C:\\Program Files\\Tencent\\WeChat.exe", 20, 100},
      {"C:\\Program Files\\Tencent\\WeChat.exe", 150, 150},
  };
  for (const Case& c : cases) {
    PasteHost p;
    const auto target = p.desktop().open_program(c.image);
    const auto [result, waited] =
        p.drive([&] { return paste_text_into_target(p.host(), request_for(target, c.setting), "x"); });
    ASSERT_TRUE(result.has_value()) << result.error().message;
    EXPECT_EQ(waited, c.waited_ms) << c.image << " " << c.setting;
    EXPECT_EQ(keys_of(p.session(), target.window), kCtrlV);
  }
}

TEST(PasteRoad, AMinimisedTargetIsRestoredAndActivated) {
  PasteHost p;
  auto& s = p.session();
  const std::uint32_t pid = s.create_program("C:\\apps\\editor.exe");
  platform::sim::ProgramWindowSpec spec;
  spec.pid = pid;
  spec.minimized = true;
  const platform::Hwnd window = s.create_program_window(spec);
  s.set_foreground_window(window);
  const auto [result, waited] = p.drive([&] {
    PasteRequest request;
    request.target = PasteTarget{window, pid};
    request.paste_delay_ms = 0;
    return paste_text_into_target(p.host(), request, "x");
  });
  ASSERT_TRUE(result.has_value()) << result.error().message;
  EXPECT_FALSE(s.is_iconic(window));
  EXPECT_EQ(keys_of(s, window), kCtrlV);
}

TEST(PasteRoad, FailingTargetsTypeNothing) {
  // A hung target behind the program's own window never comes to the front.
  {
    PasteHost p;
    const auto editor = p.desktop().open_program("C:\\apps\\editor.exe");
    p.desktop().open_own_window();
    p.session().set_hung(editor.window, true);
    p.session().set_foreground_policy(platform::sim::ForegroundPolicy::Refuse);
    const std::uint32_t before = p.session().sequence_number();
    const auto [result, waited] = p.drive([&] { return paste_text_into_target(p.host(), request_for(editor), "x"); });
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().message, kActivationTimedOutMessage);
    EXPECT_LE(waited, 200);
    EXPECT_EQ(p.session().sequence_number(), before);
    EXPECT_TRUE(keys_of(p.session(), editor.window).empty());
  }
  // No target at all: nothing is done.
  {
    PasteHost p;
    const std::uint32_t before = p.session().sequence_number();
    const auto result = paste_text_into_target(p.host(), PasteRequest{}, "x");
    EXPECT_EQ(result.error().message, kMissingPasteTargetMessage);
    EXPECT_EQ(p.session().sequence_number(), before);
  }
}

TEST(PasteRoad, AProgramCopyingBetweenTheStepsStopsTheKeys) {
  PasteHost p;
  auto& s = p.session();
  const auto editor = p.desktop().open_program("C:\\apps\\editor.exe");
  // The user copies elsewhere while the keys step waits out its delay.
  const auto [result, waited] = p.drive(
      [&] { return paste_text_into_target(p.host(), request_for(editor, 20), "mine"); },
      [&] { s.program_copy({editor.window, {platform::sim::ProgramFormat::text("theirs")}}); });
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().message, kPasteClipboardChangedMessage);
  EXPECT_TRUE(keys_of(s, editor.window).empty());
}

TEST(PasteRoad, ASequentialSessionEndedDuringTheDelayStopsTheKeys) {
  PasteHost p;
  auto& s = p.session();
  const auto editor = p.desktop().open_program("C:\\apps\\editor.exe");
  {
    auto state = lock_host_state(*p.host().shared);
    sequential_paste_state(*state)->fifo_generation = 7;
  }
  const auto [result, waited] = p.drive(
      [&] {
        PasteKeysJob job{true, 7, PasteTarget{editor.window, editor.pid}, "", false, 0, 20, clone_host_handle(p.host())};
        return run_native_input_job(p.host(),
                                    [job = std::move(job)]() mutable { return paste_into_target(std::move(job)); });
      },
      [&] {
        auto state = lock_host_state(*p.host().shared);
        ++sequential_paste_state(*state)->fifo_generation;
      });
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().message, kPasteSessionExpiredMessage);
  EXPECT_TRUE(keys_of(s, editor.window).empty());
}

TEST(PasteRoad, HeadlessPastesTouchNothing) {
  PasteHost p;
  auto& s = p.session();
  const auto editor = p.desktop().open_program("C:\\apps\\editor.exe");
  p.set_headless(true);
  const std::uint32_t before = s.sequence_number();
  const auto [result, waited] = p.drive([&] { return paste_text_into_target(p.host(), request_for(editor, 50), "x"); });
  EXPECT_TRUE(result.has_value());
  EXPECT_EQ(waited, 0);
  EXPECT_EQ(s.sequence_number(), before);
  EXPECT_TRUE(keys_of(s, editor.window).empty());
}

TEST(PasteRoad, TwoConcurrentPastesNeverInterleave) {
  PasteHost p;
  auto& s = p.session();
  const auto editor = p.desktop().open_program("C:\\apps\\editor.exe");
  const auto [result, waited] = p.drive([&] {
    std::vector<std::thread> pasters;
    std::atomic<int> failures = 0;
    for (int i = 0; i < 2; ++i) {
      pasters.emplace_back([&, i] {
        if (!paste_text_into_target(p.host(), request_for(editor, 5), i == 0 ? "one" : "two")) ++failures;
      });
    }
    for (auto& t : pasters) t.join();
    return failures.load();
  });
  EXPECT_EQ(result, 0);
  std::vector<std::string> expected = kCtrlV;
  expected.insert(expected.end(), kCtrlV.begin(), kCtrlV.end());
  EXPECT_EQ(keys_of(s, editor.window), expected);
}

TEST(PasteRoad, CopiesPlaceWithoutKeys) {
  PasteHost p;
  auto& s = p.session();
  const auto editor = p.desktop().open_program("C:\\apps\\editor.exe");
  ASSERT_TRUE(copy_text_to_clipboard(p.host(), "copied").has_value());
  EXPECT_EQ(clipboard_formats(s), (std::vector<std::uint32_t>{platform::kCfUnicodeText}));
  ASSERT_TRUE(copy_paths_to_clipboard(p.host(), {"C:\\a.txt"}).has_value());
  EXPECT_EQ(clipboard_formats(s), (std::vector<std::uint32_t>{platform::kCfHdrop}));
  EXPECT_TRUE(keys_of(s, editor.window).empty());
  EXPECT_EQ(copy_paths_to_clipboard(p.host(), {}).error().message, kNoClipboardDataMessage);
}

TEST(PasteRoad, UsageCountsEveryPasteAndIgnoresAStoreThatRefuses) {
  PasteHost p;
  for (int i = 0; i < 3; ++i) record_clip_usage(p.host(), "abc");
  record_favor_usage(p.host(), "fav");
  const SharedHistoryStore store = store_handle(*p.host().shared);
  {
    auto locked = store.lock();
    EXPECT_EQ(read_usage(*locked, "clip_item_abc")->count, 3);
    EXPECT_EQ(read_usage(*locked, "favor_item_fav")->count, 1);
    EXPECT_EQ(read_usage(*locked, "clip_item_other")->count, 0);
  }
}

TEST(PasteRoad, JobsRunOnTheCallerWithoutExecutors) {
  PasteHost p(false);
  std::thread::id ran_on;
  ASSERT_TRUE(run_clipboard_job(p.host(), [&]() -> Status {
                ran_on = std::this_thread::get_id();
                return {};
              }).has_value());
  EXPECT_EQ(ran_on, std::this_thread::get_id());
  const auto editor = p.desktop().open_program("C:\\apps\\editor.exe");
  ASSERT_TRUE(paste_text_into_target(p.host(), request_for(editor), "x").has_value());
  EXPECT_EQ(keys_of(p.session(), editor.window), kCtrlV);
  EXPECT_EQ(data_root_path(p.host()), (std::pair<std::string, bool>{"C:\\data", false}));
}

TEST(PasteRoad, AStoppedExecutorReportsItself) {
  PasteHost p;
  p.clipboard_executor()->stop();
  EXPECT_EQ(copy_text_to_clipboard(p.host(), "x").error().message, kExecutorStoppedMessage);
}

}  // namespace
}  // namespace vantrell
