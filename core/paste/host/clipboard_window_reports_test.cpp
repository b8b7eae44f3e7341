#include "core/paste/host/clipboard_window_reports.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/paste/host/routing_host_fixture.h"
#include "core/paste/host/sequential_paste_session.h"
#include "core/paste/host/surface_window_registry.h"

namespace vantrell {
namespace {

using testing::RoutingHost;
using testing::text_item;

constexpr platform::Hwnd kWindow = 0x100;

// The history window shown in its third showing, with a recording policy.
struct Reports {
  RoutingHost h;
  std::vector<std::uint8_t> applied;
  HidePolicyVerdict next_deactivation;
  HidePolicyVerdict next_poll;
  std::uint8_t busy = 0;
  bool hover_preview = false;
  Reports() {
    h.with_state([](HostState& s) {
      auto& surfaces = *s.parts.find<SurfaceCommandState>();
      surfaces.windows.clipboard = kWindow;
      surfaces.flags.clipboard_shown = true;
      auto& track = *s.parts.find<ClipboardWindowTrack>();
      track.session_serial = 3;
      track.deferral = true;
      track.deferral_allowed = true;
    });
    QuickPasteServices services;
    services.hide_policy = [this](HostState&, std::uint8_t trigger, const DeactivationFacts*) {
      return trigger == kHideTriggerPoll ? next_poll : next_deactivation;
    };
    services.apply_window_state_event = [this](HostState&, const HidePolicyVerdict& verdict, std::uint8_t) {
      applied.push_back(verdict.action);
    };
    services.subclassed_window_busy = [this](platform::Hwnd) { return busy; };
    services.hover_preview_visible = [this](platform::Hwnd) { return hover_preview; };
    h.services(std::move(services));
  }
  bool deferred() { return h.part<ClipboardWindowTrack>().deferred_deactivation; }
};

TEST(ClipboardWindowReports, AHideReportOfAnEarlierShowingIsIgnored) {
  Reports r;
  EXPECT_FALSE(clipboard_window_hidden(r.h.host(), kWindow, 2));
  EXPECT_FALSE(clipboard_window_hidden(r.h.host(), kWindow + 1, 3));
  EXPECT_TRUE(r.h.part<SurfaceCommandState>().flags.clipboard_shown);
  EXPECT_TRUE(r.h.take_commands().empty());
  EXPECT_TRUE(clipboard_window_hidden(r.h.host(), kWindow, 3));
  EXPECT_FALSE(r.h.part<SurfaceCommandState>().flags.clipboard_shown);
  EXPECT_EQ(r.h.take_commands(), (std::vector<SurfaceCommandCode>{SurfaceCommandCode::HideClipboard}));
}

TEST(ClipboardWindowReports, ADeferredDeactivationIsReexaminedOnEachPoll) {
  Reports r;
  clipboard_window_activation_changed(r.h.host(), kWindow, 3, false);
  EXPECT_TRUE(r.deferred());
  EXPECT_EQ(r.applied, (std::vector<std::uint8_t>{0}));
  r.next_deactivation.action = 1;
  (void)poll_clipboard_window(r.h.host());
  EXPECT_EQ(r.applied, (std::vector<std::uint8_t>{0, 0}));  // only the poll's own verdict
  EXPECT_TRUE(r.deferred());
  r.next_deactivation.action = 2;
  (void)poll_clipboard_window(r.h.host());
  EXPECT_EQ(r.applied, (std::vector<std::uint8_t>{0, 0, 2, 0}));
  EXPECT_TRUE(r.deferred());
}

TEST(ClipboardWindowReports, ReactivationClearsTheDeferralOnlyWhileBusy) {
  for (const std::uint8_t busy : {0, 1, 2}) {
    Reports r;
    clipboard_window_activation_changed(r.h.host(), kWindow, 3, false);
    ASSERT_TRUE(r.deferred());
    r.busy = busy;
    clipboard_window_activation_changed(r.h.host(), kWindow, 3, true);
    EXPECT_EQ(r.deferred(), busy == 0) << int(busy);
    EXPECT_TRUE(r.h.part<SurfaceCommandState>().flags.clipboard_keyboard_target);
  }
}

TEST(ClipboardWindowReports, TheSequentialPasteEndsAfterItsIdleLimit) {
  struct Case {
    std::int32_t setting;
    std::int64_t limit_s;
  };
  for (const Case& c : std::vector<Case>{{0, 10}, {-5, 10}, {5000, 600}, {60, 60}}) {
    Reports r;
    r.h.add({text_item("a", "alpha", 1000)});
    r.h.with_state([&](HostState& s) { s.config.quick_paste.session_idle_seconds = c.setting; });
    (void)arm_fifo_session(r.h.host(), {"a"});
    (void)r.h.take_toast_message();
    r.h.clock().advance(std::chrono::seconds(c.limit_s) - std::chrono::milliseconds(1));
    (void)poll_clipboard_window(r.h.host());
    EXPECT_TRUE(r.h.part<SequentialPasteState>().active()) << c.setting;
    r.h.clock().advance(std::chrono::milliseconds(1));
    (void)poll_clipboard_window(r.h.host());
    EXPECT_FALSE(r.h.part<SequentialPasteState>().active()) << c.setting;
    EXPECT_EQ(r.h.take_toast_message(), "连续粘贴已取消（超时）");
  }
}

TEST(ClipboardWindowReports, AHoveredToastOutlivesItsDeadline) {
  for (const bool hovered : {true, false}) {
    Reports r;
    r.h.with_state([&](HostState& s) {
      ToastState& toast = s.parts.find<SurfaceCommandState>()->toast;
      toast.toast_visible = true;
      toast.toast_hovered = hovered;
      toast.toast_deadline = r.h.clock().steady_now();
    });
    (void)poll_clipboard_window(r.h.host());
    const ToastState toast = r.h.part<SurfaceCommandState>().toast;
    EXPECT_EQ(toast.toast_visible, hovered);
    if (!hovered) {
      EXPECT_EQ(toast.last_action, "idle-fallback");
    }
  }
}

TEST(ClipboardWindowReports, TheHoverPreviewKeepsTheWindow) {
  Reports r;
  r.next_poll = {1, 2, "deactivated", {"pointer-left"}};
  r.hover_preview = true;
  const HidePolicyVerdict kept = poll_clipboard_window(r.h.host());
  EXPECT_EQ(kept.action, 0);
  EXPECT_EQ(kept.hide_kind, 0);
  EXPECT_EQ(kept.label, "native-hover-preview");
  EXPECT_EQ(kept.reasons, (std::vector<std::string>{"pointer-left", "native-hover-preview"}));
  r.next_poll = {1, 3, "other", {}};
  EXPECT_EQ(poll_clipboard_window(r.h.host()).hide_kind, 3);
}

TEST(SurfaceWindowRegistry, HandlesFlagsAndGeometry) {
  RoutingHost h;
  h.with_state([&](HostState& s) { s.parts.find<SurfaceCommandState>()->windows.clipboard = kWindow; });
  EXPECT_EQ(clipboard_window_handle(h.host()), kWindow);

  h.with_state([](HostState& s) { s.route.clear(); });
  EXPECT_EQ(clipboard_route(h.host()), "/clipboard");

  set_main_window_handle(h.host(), 0x200);
  EXPECT_FALSE(mark_main_window_visible(h.host(), 0x201));
  EXPECT_FALSE(surface_visible_for_window(h.host(), "main", 0x200));
  EXPECT_TRUE(mark_main_window_visible(h.host(), 0x200));
  EXPECT_TRUE(surface_visible_for_window(h.host(), "main", 0x200));
  EXPECT_FALSE(surface_visible_for_window(h.host(), "main", 0));
  EXPECT_FALSE(surface_visible_for_window(h.host(), "Main", 0x200));
  EXPECT_FALSE(surface_visible_for_window(h.host(), "panel", 0x200));

  h.with_state([](HostState& s) {
    auto& flags = s.parts.find<SurfaceCommandState>()->flags;
    flags.clipboard_shown = true;
    flags.clipboard_folded = true;
  });
  EXPECT_FALSE(clipboard_window_flags_query(h.host()));

  std::vector<double> saved;
  QuickPasteServices services;
  services.save_window_geometry = [&](const Host&, std::string_view, double l, double t, double w, double ht,
                                      std::int32_t, std::int32_t) { saved = {l, t, w, ht}; };
  h.services(std::move(services));
  for (const double bad : {0.0, -1.0, std::nan("")}) save_window_geometry_px(h.host(), "panel", 30, 60, 300, 150, bad);
  EXPECT_TRUE(saved.empty());
  save_window_geometry_px(h.host(), "panel", 30, 60, 300, 150, 1.5);
  EXPECT_EQ(saved, (std::vector<double>{20.0, 40.0, 200.0, 100.0}));
}

}  // namespace
}  // namespace vantrell
