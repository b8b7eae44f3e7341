#include "core/paste/host/typing_jobs.h"

#include <gtest/gtest.h>

#include <atomic>

#include "core/paste/host/routing_host_fixture.h"
#include "core/store/usage_store.h"
#include "platform/hooks.h"
#include "platform/messages.h"
#include "platform/sim/sim_pump_thread.h"

namespace vantrell {
namespace {

using platform::sim::ReceivedInput;
using testing::RoutingHost;
using testing::text_item;

std::size_t enter_presses(platform::sim::SimSession& session, platform::Hwnd window) {
  std::size_t n = 0;
  for (const ReceivedInput& in : session.received_input(window)) {
    n += in.kind == ReceivedInput::Kind::Key && in.down && in.vk == 13 ? 1 : 0;
  }
  return n;
}

std::int64_t uses_of(RoutingHost& h, std::string_view id) {
  const SharedHistoryStore store = store_handle(*h.host().shared);
  auto locked = store.lock();
  auto usage = read_usage(*locked, clip_usage_key(id));
  return usage ? usage->count : 0;
}

TEST(Typing, CrLfBetweenTwoLettersTypesOneEnter) {
  RoutingHost h;
  const auto editor = h.desktop().open_program("C:\\apps\\editor.exe");
  h.add({text_item("t", "a\r\nb", 1000)});
  const auto [typed, moved] = h.paste().drive([&] {
    return simulate_text_for_record(h.host(), text_item("t", "a\r\nb", 1000), {editor.window, editor.pid});
  });
  ASSERT_TRUE(typed.has_value()) << typed.error().message;
  EXPECT_EQ(enter_presses(h.session(), editor.window), 1u);
  EXPECT_EQ(h.session().received_text(editor.window), u"a\nb");
  EXPECT_EQ(last_simulated_text(h.host()), "a\r\nb");
  EXPECT_EQ(uses_of(h, "t"), 1);
}

TEST(Typing, AnEmptyTextTypesNothing) {
  RoutingHost h;
  const auto editor = h.desktop().open_program("C:\\apps\\editor.exe");
  const ClipRecord empty = text_item("e", "", 1000);
  const Status typed = simulate_text_for_record(h.host(), empty, {editor.window, editor.pid});
  ASSERT_FALSE(typed.has_value());
  EXPECT_EQ(typed.error().message, kNothingToTypeMessage);
  EXPECT_TRUE(h.session().received_input(editor.window).empty());
}

TEST(Typing, LosingFocusMidTextStopsAtTheNextCharacter) {
  RoutingHost h;
  auto& s = h.session();
  const auto editor = h.desktop().open_program("C:\\apps\\editor.exe");
  const platform::Hwnd own = h.desktop().open_own_window();
  s.user_activate(editor.window);
  // After the first character one of the program's own windows takes the
  // front and the editor can no longer be brought back.
  platform::sim::PumpThread hook_thread(s);
  static std::atomic<int> ups{0};
  static platform::sim::SimSession* session = nullptr;
  static platform::Hwnd steal = 0;
  ups = 0;
  session = &s;
  steal = own;
  hook_thread.run([&] {
    return s.set_windows_hook(platform::kWhKeyboardLl, [](std::int32_t, std::uint64_t w, std::int64_t) {
      if (w == platform::kWmKeyUp && ++ups == 1) {
        session->user_activate(steal);
        session->set_foreground_policy(platform::sim::ForegroundPolicy::Refuse);
      }
      return std::int64_t{0};
    });
  });
  const auto [typed, moved] = h.paste().drive([&] {
    return simulate_text_for_record(h.host(), text_item("t", "xyz", 1000), {editor.window, editor.pid});
  });
  ASSERT_FALSE(typed.has_value());
  EXPECT_TRUE(typed.error().message.starts_with(kTypingFailedPrefix)) << typed.error().message;
  EXPECT_TRUE(typed.error().message.ends_with("已停止输入。")) << typed.error().message;
  EXPECT_EQ(s.received_text(editor.window), u"x");
  EXPECT_FALSE(last_simulated_text(h.host()).has_value());
  EXPECT_EQ(uses_of(h, "t"), 0);
}

TEST(Typing, HeadlessTypingStillStoresTheTextAndCountsTheUse) {
  RoutingHost h;
  h.add({text_item("t", "hello", 1000)});
  h.paste().set_headless(true);
  ASSERT_TRUE(simulate_text_for_record(h.host(), text_item("t", "hello", 1000), {0, 0}).has_value());
  EXPECT_EQ(last_simulated_text(h.host()), "hello");
  EXPECT_EQ(uses_of(h, "t"), 1);
}

TEST(Typing, TheFailureObjectAndItsToast) {
  RoutingHost h;
  const json::Value answer = overlay_action_failure(h.host(), kTypingLabel, "simulate-failed", "boom", "id1");
  EXPECT_EQ(json::json_to_vec(answer),
            R"({"ok":false,"reason":"simulate-failed","message":"boom","itemId":"id1"})");
  EXPECT_EQ(h.take_toast_message(), "boom");
}

}  // namespace
}  // namespace vantrell
