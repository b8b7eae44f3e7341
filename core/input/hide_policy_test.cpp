#include "core/input/hide_policy.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_session.h"
#include "platform/sim/temp_folder.h"

namespace vantrell {
namespace {

constexpr std::int64_t kNow = 1'000'000;

HidePolicyInput shown(DismissMode mode) {
  HidePolicyInput in;
  in.mode = mode;
  in.visible = true;
  in.front_end_ready = true;
  return in;
}

// The rule label that decided: the entry before the result label.
std::string rule_of(const HidePolicyDecision& decision) { return decision.trace.at(decision.trace.size() - 2); }

struct Case {
  std::string_view name;
  HideTrigger trigger;
  HidePolicyInput input;
  std::string_view rule;
  std::uint8_t window;
  std::uint8_t fake_focus;
};

TEST(HidePolicy, RulesDecideInOrder) {
  auto with = [](HidePolicyInput in, auto change) {
    change(in);
    return in;
  };
  const HidePolicyInput hide = shown(DismissMode::Hide);
  const HidePolicyInput fold = shown(DismissMode::Fold);
  const HidePolicyInput edge = shown(DismissMode::Edge);
  const Case cases[] = {
      {"pinned outside click keeps", HideTrigger::Outside, with(hide, [](auto& i) { i.pinned = true; }), "pinned",
       kWindowActionNone, kFakeFocusKeep},
      {"user close hides even pinned", HideTrigger::User, with(hide, [](auto& i) { i.pinned = true; }),
       "user-dismiss", kWindowActionHide, kFakeFocusClear},
      {"click on own window sets fake focus", HideTrigger::Outside,
       with(hide, [](auto& i) { i.pointer_inside = true; }), "pointer-inside", kWindowActionNone, kFakeFocusSet},
      {"hide mode outside click hides", HideTrigger::Outside, hide, "hide-hide", kWindowActionHide, kFakeFocusClear},
      {"edge poll away from edges never hides", HideTrigger::Poll, edge, "edge-no-tuck", kWindowActionNone,
       kFakeFocusKeep},
      {"edge poll at an edge tucks", HideTrigger::Poll, with(edge, [](auto& i) { i.edge_dockable = true; }),
       "edge-tuck", kWindowActionTuck, kFakeFocusKeep},
      {"edge outside click away from edges hides", HideTrigger::Outside, edge, "edge-hide-fallback",
       kWindowActionHide, kFakeFocusClear},
      {"edge tuck still fully visible falls back", HideTrigger::Outside,
       with(edge, [](auto& i) { i.edge_dockable = i.edge_still_visible = true; }), "edge-hide-fallback",
       kWindowActionHide, kFakeFocusClear},
      {"active window without no-focus session stays", HideTrigger::Poll,
       with(edge, [](auto& i) { i.edge_dockable = i.still_active = true; }), "edge-keep", kWindowActionNone,
       kFakeFocusKeep},
      {"hide poll in grace keeps", HideTrigger::Poll, with(hide, [](auto& i) { i.grace_until_ms = kNow + 1; }),
       "hide-engaged", kWindowActionNone, kFakeFocusKeep},
      {"hide poll after grace hides", HideTrigger::Poll, with(hide, [](auto& i) { i.grace_until_ms = kNow; }),
       "hide-hide", kWindowActionHide, kFakeFocusClear},
      {"fold poll in grace keeps", HideTrigger::Poll, with(fold, [](auto& i) { i.grace_until_ms = kNow + 800; }),
       "fold-pointer-out-block", kWindowActionNone, kFakeFocusKeep},
      {"fold poll pointer out folds", HideTrigger::Poll, fold, "fold-collapse", kWindowActionFold, kFakeFocusKeep},
      {"fold outside click folds", HideTrigger::Outside, fold, "fold-collapse", kWindowActionFold, kFakeFocusClear},
      {"fold outside click when folded", HideTrigger::Outside, with(fold, [](auto& i) { i.collapsed = true; }),
       "fold-outside-none", kWindowActionNone, kFakeFocusClear},
      {"foreground change outside edge mode", HideTrigger::Foreground, hide, "foreground-not-edge",
       kWindowActionNone, kFakeFocusKeep},
      {"foreground to another program tucks", HideTrigger::Foreground,
       with(edge, [](auto& i) { i.edge_dockable = true; }), "edge-tuck", kWindowActionTuck, kFakeFocusClear},
      {"foreground still the host's", HideTrigger::Foreground,
       with(edge, [](auto& i) { i.foreground_is_host = true; }), "foreground-keep", kWindowActionNone,
       kFakeFocusKeep},
      {"move in progress", HideTrigger::Outside, with(hide, [](auto& i) { i.move_active = true; }), "move-active",
       kWindowActionNone, kFakeFocusKeep},
      {"popup layer open", HideTrigger::Poll, with(hide, [](auto& i) { i.popup_layer_open = true; }), "spa-modal",
       kWindowActionNone, kFakeFocusKeep},
      {"deactivation in no-focus mode clears", HideTrigger::Deactivated,
       with(hide, [](auto& i) { i.no_focus_mode = true; }), "deactivated-clear", kWindowActionNone,
       kFakeFocusClear},
      {"deactivation in its grace keeps", HideTrigger::Deactivated,
       with(hide, [](auto& i) { i.no_focus_mode = true, i.deactivate_grace_until_ms = kNow + 5; }),
       "deactivated-keep", kWindowActionNone, kFakeFocusKeep},
      {"shown without focus sets", HideTrigger::Shown, with(hide, [](auto& i) { i.no_focus_mode = true; }),
       "shown-nofocus", kWindowActionNone, kFakeFocusSet},
      {"shown activated clears", HideTrigger::Shown, hide, "shown-activate", kWindowActionNone, kFakeFocusClear},
  };
  for (const Case& c : cases) {
    const HidePolicyDecision d = hide_policy_apply(c.trigger, c.input, kNow);
    EXPECT_EQ(rule_of(d), c.rule) << c.name;
    EXPECT_EQ(d.window_action, c.window) << c.name;
    EXPECT_EQ(d.fake_focus_action, c.fake_focus) << c.name;
    EXPECT_EQ(d.trace.front(), "start") << c.name;
    EXPECT_FALSE(d.explanation.empty()) << c.name;
  }
  // Any poll-like trigger on a hidden window does nothing.
  for (HideTrigger t : {HideTrigger::Poll, HideTrigger::Pointer, HideTrigger::Outside, HideTrigger::Foreground}) {
    const auto d = hide_policy_apply(t, HidePolicyInput{}, kNow);
    EXPECT_EQ(rule_of(d), "not-visible");
    EXPECT_EQ(d.trace.back(), "result-none");
  }
}

TEST(HidePolicy, FoldIgnoresExpandUntilThePointerLeavesOnce) {
  HidePolicyInput in = shown(DismissMode::Fold);
  in.pointer_inside = true;
  in.collapsed = true;
  in.ignore_expand = true;
  auto d = hide_policy_apply(HideTrigger::Poll, in, kNow);
  EXPECT_EQ(rule_of(d), "fold-ignore");
  EXPECT_TRUE(d.ignore_expand);
  EXPECT_EQ(d.window_action, kWindowActionNone);

  in.pointer_inside = false;
  in.ignore_expand = d.ignore_expand;
  d = hide_policy_apply(HideTrigger::Poll, in, kNow);
  EXPECT_EQ(rule_of(d), "fold-pointer-out-block");
  EXPECT_FALSE(d.ignore_expand);

  in.pointer_inside = true;
  in.ignore_expand = d.ignore_expand;
  d = hide_policy_apply(HideTrigger::Poll, in, kNow);
  EXPECT_EQ(rule_of(d), "fold-expand");
  EXPECT_EQ(d.window_action, kWindowActionExpand);
  EXPECT_EQ(d.trace, (std::vector<std::string>{"start", "trigger-poll", "mode-fold", "fold-expand", "result-expand"}));
}

TEST(HidePolicy, KeysUnderTheFakeFocus) {
  HidePolicyInput in = shown(DismissMode::Edge);
  in.no_focus_session = true;
  in.fake_focus = true;
  in.ignore_expand = true;
  auto key = [&](auto change) {
    HidePolicyInput k = in;
    change(k);
    return hide_policy_apply(HideTrigger::Key, k, kNow);
  };
  const auto digit = key([](auto& k) { k.digit_key = true; });
  EXPECT_EQ(digit.key_verdict, kKeyDigit);
  EXPECT_FALSE(digit.ignore_expand);
  EXPECT_EQ(digit.trace, (std::vector<std::string>{"start", "trigger-key", "key-engaged", "key-digit", "result-key"}));
  EXPECT_EQ(key([](auto& k) { k.digit_key = k.modifier_down = true; }).key_verdict, kKeyPass);
  const auto esc = key([](auto& k) { k.esc_key = true; });
  EXPECT_EQ(esc.key_verdict, kKeyEsc);
  EXPECT_EQ(esc.window_action, kWindowActionHide);
  EXPECT_EQ(esc.fake_focus_action, kFakeFocusClear);
  EXPECT_EQ(key([](auto& k) { k.nav_key = true; }).key_verdict, kKeyNavigation);
  EXPECT_EQ(key([](auto&) {}).key_verdict, kKeyPass);
  // A closed no-focus session passes everything.
  const auto closed = key([](auto& k) { k.no_focus_session = false, k.digit_key = true; });
  EXPECT_EQ(rule_of(closed), "key-pass-session");
  EXPECT_EQ(closed.key_verdict, kKeyPass);
  EXPECT_EQ(rule_of(key([](auto& k) { k.fake_focus = false, k.digit_key = true; })), "key-not-engaged");
  EXPECT_EQ(rule_of(key([](auto& k) { k.front_end_ready = false, k.digit_key = true; })), "key-pass-ready");
  EXPECT_EQ(rule_of(key([](auto& k) { k.host_dialog_open = true, k.digit_key = true; })), "key-pass-dialog");
  EXPECT_EQ(rule_of(key([](auto& k) { k.host_edit_focused = true, k.digit_key = true; })), "key-pass-defer");
}

class WindowFactsTest : public ::testing::Test {
 protected:
  WindowFactsTest() : sim_(platform::sim::make_test_desktop(temp_.path())) {}
  platform::WindowSystem& windows() { return *sim_.desktop.windows; }
  platform::Processes& processes() { return *sim_.desktop.processes; }
  platform::Hwnd own_window(platform::Hwnd parent = 0) {
    if (!registered_) registered_ = windows().register_class({"OwnFacts", 0, nullptr});
    platform::CreateWindowSpec spec;
    spec.class_name = "OwnFacts";
    spec.x = 100;
    spec.y = 100;
    spec.width = 200;
    spec.height = 200;
    spec.parent = parent;
    const platform::Hwnd window = windows().create_window(spec);
    windows().show_window(window, 5);
    return window;
  }

  platform::sim::TempFolder temp_;
  platform::sim::SimDesktop sim_;
  bool registered_ = false;
};

TEST_F(WindowFactsTest, PointerTestsUseTheWindowsRectangleAndRoot) {
  const platform::Hwnd window = own_window();
  EXPECT_TRUE(point_in_window(windows(), {150, 150}, window));
  EXPECT_FALSE(point_in_window(windows(), {300, 300}, window));  // right and bottom are outside
  EXPECT_FALSE(point_in_window(windows(), {150, 150}, 0));
  // Another program's window on top of it takes the point.
  platform::sim::ProgramWindowSpec spec;
  spec.pid = sim_.session->create_program("C:\\Tools\\editor.exe");
  spec.rect = {120, 120, 180, 180};
  sim_.session->create_program_window(spec);
  EXPECT_FALSE(point_in_window(windows(), {150, 150}, window));
  EXPECT_FALSE(point_over_owned_popup(windows(), {150, 150}, window));
}

TEST_F(WindowFactsTest, HoverPreviewLinkNeedsTwoOwnWindowsOnTheOwnersThread) {
  const platform::Hwnd owner = own_window();
  const std::uint32_t thread = windows().window_thread_process(owner).thread_id;
  EXPECT_EQ(bind_hover_preview(windows(), processes(), thread, owner, owner).error(),
            "Hover link requires two current-process windows");
  const platform::Hwnd preview = own_window(owner);
  EXPECT_EQ(bind_hover_preview(windows(), processes(), thread + 1, owner, preview).error(),
            "Hover link must be bound on the owner UI thread");
  EXPECT_FALSE(hover_preview_visible(windows(), processes(), owner));
  ASSERT_TRUE(bind_hover_preview(windows(), processes(), thread, owner, preview));
  EXPECT_EQ(hover_preview_visible(windows(), processes(), owner),
            windows().get_window(preview, platform::kGwOwner) == owner);
  windows().destroy_window(owner);
  EXPECT_FALSE(hover_preview_visible(windows(), processes(), owner));
}

}  // namespace
}  // namespace vantrell
