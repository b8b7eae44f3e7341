#include "core/surfaces/host/keyboard_session_routing.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "core/input/active_window.h"
#include "core/input/input_routing.h"
#include "core/surfaces/host/fifo_keyboard_session.h"
#include "core/surfaces/host/popup_keyboard_requests.h"
#include "core/surfaces/host/surfaces_host_fixture.h"

namespace vantrell {
namespace {

using testing::SurfacesHost;
using C = FifoKeyboardControl;

FifoKeyboardLayout preview_layout(std::uint64_t revision = 1) {
  FifoKeyboardLayout layout;
  layout.focused = C::panel();
  layout.controls = {C::of_row(0), C::of_row(1), C::start(), C::cancel()};
  layout.instance = 11;
  layout.revision = revision;
  return layout;
}

class KeyboardRouting : public ::testing::Test {
 protected:
  KeyboardRouting() { clipboard_ = host_.show_clipboard(9); }

  // One key event through the hook's routing; whether it was swallowed.
  bool key(std::uint32_t vk, bool down = true, bool shift = false) {
    KeyEvent event;
    event.key = vk;
    event.down = down;
    event.shift = shift;
    return route_keyboard_event(host_.host(), host_.input(), event,
                                host_.host().shared->desktop->windows->foreground_window(), false);
  }
  bool tap(std::uint32_t vk) {
    const bool swallowed = key(vk);
    key(vk, false);
    return swallowed;
  }

  FifoKeyboardLease bind(std::uint64_t revision = 1) {
    auto ticket = open_fifo_preview_ticket(host_.host(), 9, clipboard_);
    EXPECT_TRUE(ticket);
    ticket_ = *ticket;
    auto lease = bind_fifo_keyboard(host_.host(), ticket_, preview_layout(revision));
    EXPECT_TRUE(lease) << (lease ? "" : lease.error().message);
    return lease.value_or(FifoKeyboardLease{});
  }

  std::vector<std::string_view> polled() {
    std::vector<std::string_view> keys;
    while (auto delivery = poll_fifo_keyboard(host_.host())) keys.push_back(delivery->event.key);
    return keys;
  }

  SurfacesHost host_;
  platform::Hwnd clipboard_ = 0;
  FifoPreviewTicket ticket_;
};

TEST_F(KeyboardRouting, PasteQueuePreviewTakesItsKeysAndPassesTheOthers) {
  bind();
  EXPECT_TRUE(tap(9));
  EXPECT_TRUE(tap(40));
  EXPECT_FALSE(tap(65));  // reaches the target window
  EXPECT_FALSE(key(13, true, true));  // Shift+Enter
  key(13, false, true);
  const auto keys = polled();
  // Tab and ArrowDown, each pressed and released.
  EXPECT_EQ(keys, (std::vector<std::string_view>{"Tab", "Tab", "ArrowDown", "ArrowDown"}));
}

TEST_F(KeyboardRouting, ForegroundChangeExpiresThePreviewSessionForGood) {
  bind();
  host_.desktop().open_program("C:\\apps\\editor.exe");
  EXPECT_FALSE(tap(40));
  EXPECT_TRUE(polled().empty());
  host_.desktop().session().user_activate(clipboard_);
  auto again = bind_fifo_keyboard(host_.host(), ticket_, preview_layout(2));
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().message, kFifoKeyboardStaleMessage);
}

TEST_F(KeyboardRouting, RebindingByRevision) {
  const FifoKeyboardLease first = bind();
  tap(40);
  auto same = bind_fifo_keyboard(host_.host(), ticket_, preview_layout(1));
  ASSERT_TRUE(same);
  EXPECT_EQ(same->binding_id, first.binding_id);
  auto older = bind_fifo_keyboard(host_.host(), ticket_, preview_layout(0));
  ASSERT_FALSE(older);
  auto next = bind_fifo_keyboard(host_.host(), ticket_, preview_layout(2));
  ASSERT_TRUE(next);
  EXPECT_NE(next->binding_id, first.binding_id);
  // Keys queued under the earlier layout are discarded.
  EXPECT_TRUE(polled().empty());
  // A lease of the earlier binding releases nothing.
  release_fifo_keyboard(host_.host(), first);
  EXPECT_TRUE(tap(40));
}

TEST_F(KeyboardRouting, BusyHostLockLetsTheKeyPassAndTheNextPollRefuses) {
  bind();
  EXPECT_TRUE(tap(40));
  bool swallowed = true;
  {
    auto held = lock_host_state(*host_.host().shared);
    std::thread hook([&] { swallowed = key(38); });
    hook.join();
  }
  EXPECT_FALSE(swallowed);
  EXPECT_TRUE(host_.input().resync_requested.load());
  EXPECT_TRUE(polled().empty());
}

TEST_F(KeyboardRouting, ContextMenuQueuesNavigationRepeatsOnly) {
  const platform::Hwnd menu = 777;
  host_.with([&](HostState&, WindowRegistry& r, NativeSurfaceState&) {
    r.surfaces.popup = PopupSessionState{true, 5, "clipboard"};
    r.surfaces.popup_window = menu;
    arm_context_menu_keyboard(r.windows.context_menu_keyboard, 5, clipboard_, activation_epoch());
  });
  ASSERT_TRUE(begin_context_menu_keyboard_session(host_.host(), 5, menu, 5, 1));
  EXPECT_TRUE(key(40));
  EXPECT_TRUE(key(40));  // auto-repeat
  EXPECT_TRUE(key(40, false));
  EXPECT_TRUE(key(13));
  EXPECT_TRUE(key(13));  // swallowed, not queued
  EXPECT_TRUE(key(13, false));
  EXPECT_FALSE(tap(65));
  const auto events = drain_context_menu_keyboard(host_.host(), 5);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].key, "down");
  EXPECT_EQ(events[2].key, "enter");
  EXPECT_TRUE(context_menu_key_event_is_current(host_.host(), events[2]));

  // A key missed while the host was busy: catching up resets the queue.
  EXPECT_TRUE(key(38));
  {
    auto held = lock_host_state(*host_.host().shared);
    std::thread hook([&] { (void)key(40); });
    hook.join();
  }
  EXPECT_TRUE(drain_context_menu_keyboard(host_.host(), 5).empty());
  EXPECT_FALSE(begin_context_menu_keyboard_session(host_.host(), 5, menu, 5, 2));
}

TEST_F(KeyboardRouting, InvalidLayoutIsRefusedWithItsMessage) {
  auto ticket = open_fifo_preview_ticket(host_.host(), 9, clipboard_);
  ASSERT_TRUE(ticket);
  FifoKeyboardLayout layout = preview_layout();
  layout.controls = {C::of_row(0), C::start()};  // no Cancel
  auto lease = bind_fifo_keyboard(host_.host(), *ticket, layout);
  ASSERT_FALSE(lease);
  EXPECT_EQ(lease.error().message, kFifoLayoutInvalidMessage);
}

class ShownFileLine : public FileLineSource {
 public:
  bool file_line_shown(const HostState&) const override { return true; }
  bool reopen_display_active(const HostState&) const override { return false; }
  bool file_browser_navigating(const HostState&) const override { return false; }
};

TEST_F(KeyboardRouting, FileLineTakesItsKeysUntilAnotherKeyOrAClickElsewhere) {
  host_.with([](HostState&, WindowRegistry& r, NativeSurfaceState& part) {
    r.surfaces.popup.open = false;
    part.file_line_source = std::make_shared<ShownFileLine>();
  });
  const FileLineRect items[] = {{0, 0, 100, 20}};
  ASSERT_TRUE(bind_file_line_keyboard(host_.host(), 55, 1, true, items));
  EXPECT_TRUE(key(40));
  EXPECT_TRUE(key(40));  // auto-repeat of a navigation key
  key(40, false);
  EXPECT_TRUE(tap(46));
  const auto events = drain_file_line_keyboard(host_.host(), 1);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[2].key, "Delete");
  EXPECT_TRUE(file_line_key_event_is_current(host_.host(), events[2]));

  host_.with([](HostState& s, WindowRegistry&, NativeSurfaceState&) { route_session_mouse_press(s, 500, 500); });
  EXPECT_FALSE(tap(40));
  EXPECT_FALSE(file_line_key_event_is_current(host_.host(), events[2]));
}

}  // namespace
}  // namespace vantrell
