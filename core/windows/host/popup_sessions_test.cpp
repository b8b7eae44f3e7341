#include "core/windows/host/popup_sessions.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/windows/host/window_flags.h"
#include "core/windows/host/windows_host_fixture.h"
#include "platform/window_system.h"

namespace vantrell {
namespace {

using testing::WindowsHost;

class PopupSessions : public ::testing::Test {
 protected:
  void SetUp() override { fixture_.show_clipboard_flags(11); }
  const Host& host() { return fixture_.host(); }
  WindowsHost fixture_;
};

TEST_F(PopupSessions, ASecondBeginEndsTheFirst) {
  ASSERT_TRUE(begin_popup_session(host(), 1, "clipboard"));
  EXPECT_TRUE(is_popup_session_current(host(), 1));
  ASSERT_TRUE(begin_popup_session(host(), 2, "clipboard"));
  EXPECT_FALSE(is_popup_session_current(host(), 1));
  EXPECT_TRUE(is_popup_session_current(host(), 2));
  // Stale ids change nothing.
  EXPECT_FALSE(end_popup_session(host(), 1));
  EXPECT_FALSE(set_popup_session_window(host(), 1, 5));
  EXPECT_FALSE(note_popup_escape(host(), 1));
  EXPECT_FALSE(fixture_.with([](WindowRegistry& r) { return r.windows.popup_escape_pending; }));
  EXPECT_TRUE(end_popup_session(host(), 2));
  EXPECT_FALSE(is_popup_session_current(host(), 2));
  EXPECT_FALSE(end_popup_session(host(), 2));
}

TEST_F(PopupSessions, BeginForTheHistoryWindowRenewsItsInputSessionAndDropsKeys) {
  fixture_.with([](WindowRegistry& r) {
    r.surfaces.command_instance_id = "old";
    post_surface_command(r.surfaces, SurfaceCommand::digit(1, 0), false, {});
  });
  ASSERT_TRUE(begin_popup_session(host(), 4, "clipboard"));
  fixture_.with([](WindowRegistry& r) {
    EXPECT_NE(r.surfaces.command_instance_id, "old");
    EXPECT_EQ(r.surfaces.clipboard_epoch.key_reset_count, 1u);
    EXPECT_EQ(r.surfaces.clipboard_command_serial, 1u);
    EXPECT_TRUE(r.windows.context_menu_keyboard.bound_to(4));
  });
  // Only the state-changed command is left.
  EXPECT_EQ(fixture_.queued(), std::vector<int>{7});
}

TEST_F(PopupSessions, OwnerMustBeShownAndAbleToCarryAPopup) {
  struct Case {
    const char* name;
    std::function<void(WindowRegistry&)> setup;
    const char* owner;
    bool begins;
  };
  const std::vector<Case> cases = {
      {"folded history window", [](WindowRegistry& r) { r.surfaces.flags.clipboard_folded = true; }, "clipboard",
       false},
      {"tucked history window", [](WindowRegistry& r) { r.surfaces.flags.clipboard_edge_hidden = true; }, "clipboard",
       false},
      {"hidden panel", [](WindowRegistry&) {}, "panel", false},
      {"shown panel", [](WindowRegistry& r) { r.surfaces.flags.panel_shown = true; }, "panel", true},
      {"shown main", [](WindowRegistry& r) { r.surfaces.flags.main_shown = true; }, "main", true},
      {"unknown label", [](WindowRegistry&) {}, "Clipboard", false},
  };
  for (const Case& c : cases) {
    WindowsHost fixture;
    fixture.show_clipboard_flags(11);
    fixture.with([&](WindowRegistry& r) { r.surfaces.popup = PopupSessionState{true, 77, "clipboard"}; });
    fixture.with(c.setup);
    EXPECT_EQ(begin_popup_session(fixture.host(), 5, c.owner), c.begins) << c.name;
    // A refused begin leaves the open session alone.
    EXPECT_EQ(is_popup_session_current(fixture.host(), 77), !c.begins) << c.name;
  }
}

TEST_F(PopupSessions, AnchorsAreRefusedWithoutAreaOrOnOverflow) {
  ASSERT_TRUE(begin_popup_session(host(), 3, "clipboard"));
  ASSERT_TRUE(set_popup_session_anchor(host(), 3, WindowBox{10, 10, 50, 20}));
  const std::int32_t max = std::numeric_limits<std::int32_t>::max();
  EXPECT_FALSE(set_popup_session_anchor(host(), 3, WindowBox{10, 10, 0, 20}));
  EXPECT_FALSE(set_popup_session_anchor(host(), 3, WindowBox{10, 10, 50, -1}));
  EXPECT_FALSE(set_popup_session_anchor(host(), 3, WindowBox{max - 5, 10, 50, 20}));
  EXPECT_FALSE(set_popup_session_anchor(host(), 3, WindowBox{10, max, 50, 1}));
  fixture_.with([](WindowRegistry& r) {
    EXPECT_TRUE(r.windows.popup.has_anchor);
    EXPECT_EQ(r.windows.popup.anchor, (WindowBox{10, 10, 50, 20}));
    EXPECT_EQ(r.windows.popup.anchor_window, 11u);
  });
  EXPECT_TRUE(set_popup_session_anchor(host(), 3, std::nullopt));
  fixture_.with([](WindowRegistry& r) {
    EXPECT_FALSE(r.windows.popup.has_anchor);
    EXPECT_EQ(r.windows.popup.anchor_window, 0u);
  });
}

TEST_F(PopupSessions, TheToastsCloseDeadlineIsSuspendedAndRestored) {
  const SteadyTime before = fixture_.clock().steady_now() + std::chrono::seconds(9);
  fixture_.with([&](WindowRegistry& r) {
    r.surfaces.toast.toast_visible = true;
    r.surfaces.toast.toast_duration_ms = 20'000;
    r.surfaces.toast.toast_deadline = before;
  });
  ASSERT_TRUE(begin_popup_session(host(), 8, "copy-toast"));
  EXPECT_FALSE(fixture_.with([](WindowRegistry& r) { return r.surfaces.toast.toast_deadline.has_value(); }));
  // A toast has no owner window: its anchor is refused.
  EXPECT_FALSE(set_popup_session_anchor(host(), 8, WindowBox{0, 0, 10, 10}));
  ASSERT_TRUE(end_popup_session(host(), 8));
  // The configured duration is lowered to 15 s, plus 400 ms.
  const auto deadline = fixture_.with([](WindowRegistry& r) { return r.surfaces.toast.toast_deadline; });
  ASSERT_TRUE(deadline);
  EXPECT_EQ(*deadline - fixture_.clock().steady_now(), std::chrono::milliseconds(15'400));
}

TEST_F(PopupSessions, KeyboardReleaseAndANewPopupWindowResetTheBoundQueue) {
  ASSERT_TRUE(begin_popup_session(host(), 6, "clipboard"));
  auto queue_key = [&] {
    fixture_.with([](WindowRegistry& r) { push_context_menu_key_event(r.windows.context_menu_keyboard, "down", {}); });
  };
  auto queued_keys = [&] {
    return fixture_.with([](WindowRegistry& r) { return r.windows.context_menu_keyboard.queue.size(); });
  };
  queue_key();
  EXPECT_TRUE(set_popup_session_window(host(), 6, 21));
  EXPECT_EQ(queued_keys(), 1u);  // the first popup window keeps the keys
  EXPECT_TRUE(set_popup_session_window(host(), 6, 22));
  EXPECT_EQ(queued_keys(), 0u);
  EXPECT_FALSE(fixture_.with([](WindowRegistry& r) { return r.windows.context_menu_keyboard.active; }));
  EXPECT_TRUE(set_popup_session_keyboard_released(host(), 6, true));
  EXPECT_TRUE(fixture_.with([](WindowRegistry& r) { return r.windows.popup.keyboard_released; }));
}

TEST_F(PopupSessions, HidingTheOwnerEndsTheSessionAndTellsThePopup) {
  ASSERT_TRUE(begin_popup_session(host(), 9, "clipboard"));
  fixture_.clear_queue();
  fixture_.with([](WindowRegistry& r) {
    post_window_command(r, SurfaceCommand::of(SurfaceCommandCode::FoldClipboard), false, {});
  });
  EXPECT_FALSE(is_popup_session_current(host(), 9));
  EXPECT_EQ(fixture_.queued(), (std::vector<int>{15, 2}));
}

TEST_F(PopupSessions, RefocusGivesTheKeyboardBackToTheHistoryWindow) {
  ASSERT_TRUE(begin_popup_session(host(), 12, "clipboard"));
  EXPECT_FALSE(refocus_popup_owner(host(), 12));  // no popup window yet
  ASSERT_TRUE(set_popup_session_window(host(), 12, 30));
  fixture_.clear_queue();
  EXPECT_TRUE(refocus_popup_owner(host(), 12));
  fixture_.with([](WindowRegistry& r) {
    EXPECT_EQ(r.windows.focused_window, "clipboard");
    EXPECT_TRUE(r.windows.popup.keyboard_released);
  });
  EXPECT_TRUE(fixture_.queued().empty());  // no focus command
}

class PopupPointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& session = fixture_.desktop().session();
    owner_ = fixture_.desktop().open_own_window();
    session.set_window_pos(owner_, 0, 100, 100, 300, 400, 0);
    platform::CreateWindowSpec spec;
    spec.class_name = "STATIC";
    spec.style = platform::kWsVisible | platform::kWsPopup;
    spec.x = 500;
    spec.y = 100;
    spec.width = 200;
    spec.height = 200;
    popup_ = session.create_window(spec);
    fixture_.show_clipboard_flags(owner_);
    ASSERT_TRUE(begin_popup_session(fixture_.host(), 1, "clipboard"));
    ASSERT_TRUE(set_popup_session_window(fixture_.host(), 1, popup_));
    ASSERT_TRUE(set_popup_session_anchor(fixture_.host(), 1, WindowBox{120, 120, 60, 30}));
  }
  WindowsHost fixture_;
  platform::Hwnd owner_ = 0;
  platform::Hwnd popup_ = 0;
};

TEST_F(PopupPointTest, PointsOnThePopupOrItsAnchorCount) {
  const Host& host = fixture_.host();
  EXPECT_TRUE(popup_session_contains_point(host, 1, 550, 150));  // popup
  EXPECT_TRUE(popup_session_contains_point(host, 1, 130, 130));  // anchor
  EXPECT_FALSE(popup_session_contains_point(host, 1, 180, 130));  // right of the anchor (edge excluded)
  EXPECT_FALSE(popup_session_contains_point(host, 1, 250, 300));  // owner, outside the anchor
  EXPECT_FALSE(popup_session_contains_point(host, 2, 550, 150));  // stale id
}

TEST_F(PopupPointTest, AnotherProgramsWindowOverTheAnchorHidesIt) {
  fixture_.desktop().open_program("C:\\Apps\\other.exe", "Other", platform::Rect{110, 110, 200, 200});
  EXPECT_FALSE(popup_session_contains_point(fixture_.host(), 1, 130, 130));
}

TEST_F(PopupPointTest, ACopyToastSessionHasNoAnchorToHit) {
  WindowsHost fixture;
  fixture.with([](WindowRegistry& r) { r.surfaces.toast.toast_visible = true; });
  ASSERT_TRUE(begin_popup_session(fixture.host(), 4, "copy-toast"));
  EXPECT_FALSE(set_popup_session_anchor(fixture.host(), 4, WindowBox{120, 120, 60, 30}));
  EXPECT_FALSE(popup_session_contains_point(fixture.host(), 4, 130, 130));
}

}  // namespace
}  // namespace vantrell
