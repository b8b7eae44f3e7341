#include "core/input/hide_policy.h"

#include <chrono>
#include <optional>

#include "platform/last_error.h"
#include "platform/messages.h"
#include "platform/processes.h"
#include "platform/win32_error.h"

namespace vantrell {

namespace {

namespace p = platform;

std::string_view trigger_label(HideTrigger trigger) {
  switch (trigger) {
    case HideTrigger::Poll: return "trigger-poll";
    case HideTrigger::Pointer: return "trigger-pointer";
    case HideTrigger::Outside: return "trigger-outside";
    case HideTrigger::Foreground: return "trigger-foreground";
    case HideTrigger::Deactivated: return "trigger-deactivated";
    case HideTrigger::User: return "trigger-user";
    case HideTrigger::Shown: return "trigger-shown";
    case HideTrigger::Hidden: return "trigger-hidden";
    case HideTrigger::Key: return "trigger-key";
  }
  return "trigger-poll";
}

// One rule's outcome; `ignore` empty keeps the input's flag.
struct Rule {
  Rule(std::string_view rule_label, std::string_view rule_text, std::uint8_t rule_fake_focus = kFakeFocusKeep,
       std::uint8_t rule_window = kWindowActionNone, std::optional<bool> rule_ignore = std::nullopt)
      : label(rule_label), text(rule_text), fake_focus(rule_fake_focus), window(rule_window), ignore(rule_ignore) {}
  std::string_view label;
  std::string_view text;
  std::uint8_t fake_focus;
  std::uint8_t window;
  std::optional<bool> ignore;
};

class Judge {
 public:
  Judge(HideTrigger trigger, const HidePolicyInput& in, std::int64_t now_ms) : in_(in) {
    decision_.trace.emplace_back("start");
    decision_.trace.emplace_back(trigger_label(trigger));
    in_grace_ = now_ms < in.grace_until_ms;
    in_deactivate_grace_ = now_ms < in.deactivate_grace_until_ms;
  }

  void step(std::string_view label) { decision_.trace.emplace_back(label); }

  HidePolicyDecision decide(const Rule& rule) {
    step(rule.label);
    decision_.explanation = std::string(rule.text);
    decision_.fake_focus_action = rule.fake_focus;
    decision_.window_action = rule.window;
    decision_.ignore_expand = rule.ignore.value_or(in_.ignore_expand);
    step(result_label());
    return std::move(decision_);
  }

  HidePolicyDecision decide_key(std::string_view label, std::string_view text, std::uint8_t verdict) {
    step(label);
    decision_.explanation = std::string(text);
    decision_.key_verdict = verdict;
    decision_.ignore_expand = false;
    if (verdict == kKeyEsc) {
      decision_.window_action = kWindowActionHide;
      decision_.fake_focus_action = kFakeFocusClear;
    }
    step("result-key");
    return std::move(decision_);
  }

  bool engaged() const { return in_.fake_focus || in_.pointer_inside; }
  bool hide_blocked() const {
    return in_.fake_focus || in_.pinned || in_.pointer_inside || in_.popup_layer_open || in_grace_ || in_.layout_busy;
  }
  bool fold_blocked() const { return in_grace_ || in_.collapsed || in_.layout_busy || in_.pinned; }
  bool edge_blocked() const {
    return in_.fake_focus || in_.pointer_inside || in_.layout_busy || in_grace_ || in_.move_active ||
           (in_.still_active && !in_.no_focus_session);
  }
  bool deactivate_clears() const {
    return in_.no_focus_mode && !in_.floating_layer_open && !in_deactivate_grace_ &&
           (in_.no_focus_session || !in_.still_active);
  }
  bool foreground_tucks() const {
    return in_.visible && !in_.pinned && !in_.move_active && !in_.popup_layer_open && !in_.foreground_is_host;
  }

 private:
  std::string_view result_label() const {
    switch (decision_.window_action) {
      case kWindowActionHide: return "result-hide";
      case kWindowActionFold: return "result-collapse";
      case kWindowActionExpand: return "result-expand";
      case kWindowActionTuck: return "result-edge";
      default: break;
    }
    if (decision_.fake_focus_action == kFakeFocusSet) return "result-ff-set";
    if (decision_.fake_focus_action == kFakeFocusClear) return "result-ff-clear";
    return "result-none";
  }

  const HidePolicyInput& in_;
  HidePolicyDecision decision_;
  bool in_grace_ = false;
  bool in_deactivate_grace_ = false;
};

HidePolicyDecision edge_fallback(Judge& judge, const HidePolicyInput& in) {
  judge.step("mode-edge");
  if (in.edge_dockable && !in.edge_still_visible) {
    return judge.decide({"edge-tuck", "点窗外：先贴边收起。", kFakeFocusClear, kWindowActionTuck});
  }
  return judge.decide(
      {"edge-hide-fallback", "点窗外贴边失败或仍完全可见：回退普通隐藏。", kFakeFocusClear, kWindowActionHide});
}

HidePolicyDecision outside_click(Judge& judge, const HidePolicyInput& in) {
  judge.step("outside-click");
  if (in.pointer_inside) return judge.decide({"pointer-inside", "点在宿主树上：置假焦点，不消失。", kFakeFocusSet});
  if (in.pinned) return judge.decide({"pinned", "置顶：点窗外不消失，假焦点保持。"});
  if (in.mode == DismissMode::Edge) return edge_fallback(judge, in);
  if (in.mode == DismissMode::Fold) {
    judge.step("mode-fold");
    if (in.collapsed) return judge.decide({"fold-outside-none", "点窗外但已经是标题栏：不再收。", kFakeFocusClear});
    return judge.decide({"fold-collapse", "点窗外：强制收到标题栏（绕过展开宽限），并忽略贴边回弹。", kFakeFocusClear,
                         kWindowActionFold, true});
  }
  judge.step("mode-hide");
  return judge.decide({"hide-hide", "点窗外：普通隐藏整窗。", kFakeFocusClear, kWindowActionHide});
}

HidePolicyDecision foreground_change(Judge& judge, const HidePolicyInput& in) {
  judge.step("foreground");
  if (in.mode != DismissMode::Edge) return judge.decide({"foreground-not-edge", "前台变化只驱动贴边隐藏。"});
  if (in.pointer_inside) {
    return judge.decide({"foreground-pointer-inside",
                         "点在宿主上引起的前台变化（含 WebView 抢前台）：置假焦点，不贴边。", kFakeFocusSet});
  }
  if (judge.foreground_tucks()) return edge_fallback(judge, in);
  return judge.decide({"foreground-keep", "前台仍属宿主相关窗口，或置顶 / 弹层 / 拖动挡住贴边。"});
}

HidePolicyDecision poll(Judge& judge, const HidePolicyInput& in) {
  constexpr std::string_view kPinned = "置顶：Hide / EdgeHide 不自动隐藏。";
  switch (in.mode) {
    case DismissMode::Hide:
      judge.step("mode-hide");
      if (in.pinned) return judge.decide({"pinned", kPinned});
      if (judge.hide_blocked()) {
        return judge.decide({"hide-engaged", "Hide 仍参与：指针 / 假焦点 / 置顶 / 弹层 / 宽限 任一成立则不藏。"});
      }
      return judge.decide({"hide-hide", "Hide 已脱离：整窗隐藏并清假焦点。", kFakeFocusClear, kWindowActionHide});
    case DismissMode::Edge:
      judge.step("mode-edge");
      if (in.pinned) return judge.decide({"pinned", kPinned});
      if (judge.edge_blocked()) {
        return judge.decide({"edge-keep", "贴边：假焦点 / 指针 / 布局忙 / 宽限 / 仍激活 → 保持展开。"});
      }
      if (in.edge_dockable) {
        return judge.decide(
            {"edge-tuck", "贴边：无假焦点且指针离开，收向屏幕边。", kFakeFocusKeep, kWindowActionTuck});
      }
      return judge.decide(
          {"edge-no-tuck", "贴边轮询：窗口不在可贴边位置，不整窗藏（避免拖进屏内像消失）。"});
    case DismissMode::Fold:
      break;
  }
  judge.step("mode-fold");
  if (in.pointer_inside && in.ignore_expand) {
    return judge.decide({"fold-ignore", "折叠后指针仍落在标题栏热区：先忽略展开，等指针离开一次。", kFakeFocusKeep,
                         kWindowActionNone, true});
  }
  if (in.pointer_inside && in.collapsed) {
    return judge.decide(
        {"fold-expand", "已折叠且指针在标题栏热区：展开。", kFakeFocusKeep, kWindowActionExpand, false});
  }
  if (in.pointer_inside) {
    return judge.decide({"fold-none", "已展开且指针仍在窗内：保持。", kFakeFocusKeep, kWindowActionNone, false});
  }
  if (judge.fold_blocked()) {
    return judge.decide({"fold-pointer-out-block",
                         "指针在外，但置顶 / 已折叠 / 布局忙 / 展开宽限挡住收起。假焦点不挡 Fold。", kFakeFocusKeep,
                         kWindowActionNone, false});
  }
  return judge.decide({"fold-collapse", "指针离开展开窗：收到标题栏，并忽略下一次贴边展开直到指针真正离开。",
                       kFakeFocusKeep, kWindowActionFold, true});
}

HidePolicyDecision key(Judge& judge, const HidePolicyInput& in) {
  if (judge.engaged() && in.no_focus_session && in.visible && !in.host_dialog_open && !in.host_edit_focused &&
      !in.modifier_down && in.front_end_ready) {
    judge.step("key-engaged");
  }
  if (!in.no_focus_session || !in.visible) {
    return judge.decide_key("key-pass-session", "无焦点会话未开或窗口不可见：键交给前台。", kKeyPass);
  }
  if (in.host_dialog_open) return judge.decide_key("key-pass-dialog", "宿主自有对话框：不吞键。", kKeyPass);
  if (in.host_edit_focused) return judge.decide_key("key-pass-defer", "宿主可编辑框已接管：低级钩放行。", kKeyPass);
  if (in.modifier_down) {
    return judge.decide_key("key-pass-mod", "Ctrl / Alt / Win 按下：放行给系统或其它程序。", kKeyPass);
  }
  if (!in.front_end_ready) return judge.decide_key("key-pass-ready", "WebView 未就绪：不吞键。", kKeyPass);
  if (!judge.engaged()) {
    return judge.decide_key("key-not-engaged", "无假焦点且指针不在宿主：不截获数字键 / 导航键。", kKeyPass);
  }
  if (in.digit_key) return judge.decide_key("key-digit", "已参与：吞数字键并路由到列表粘贴。", kKeyDigit);
  if (in.esc_key) return judge.decide_key("key-esc", "已参与：Esc 整窗隐藏。", kKeyEsc);
  if (in.nav_key) return judge.decide_key("key-nav", "已参与：吞方向键 / Enter / Tab 等到前端。", kKeyNavigation);
  return judge.decide_key("key-pass", "已参与但不是导航 / 数字 / Esc：放行。", kKeyPass);
}

}  // namespace

HidePolicyDecision hide_policy_apply(HideTrigger trigger, const HidePolicyInput& in, std::int64_t now_ms) {
  Judge judge(trigger, in, now_ms);
  switch (trigger) {
    case HideTrigger::Deactivated:
      if (judge.deactivate_clears()) {
        return judge.decide({"deactivated-clear", "失活：清假焦点，避免继续吞掉其它窗口的键。", kFakeFocusClear});
      }
      return judge.decide({"deactivated-keep", "失活：宽限 / 浮层 / 未开无焦点 → 保持假焦点。"});
    case HideTrigger::User:
      return judge.decide(
          {"user-dismiss", "标题栏关闭 / 显式隐藏：置顶也整窗隐藏。", kFakeFocusClear, kWindowActionHide});
    case HideTrigger::Shown:
      if (in.no_focus_mode) {
        return judge.decide({"shown-nofocus", "显示且无焦点：置假焦点，键盘钩接管数字键。", kFakeFocusSet});
      }
      return judge.decide({"shown-activate", "显示且普通激活：不置假焦点，窗口走系统焦点。", kFakeFocusClear});
    case HideTrigger::Hidden:
      return judge.decide({"hidden", "窗口已隐藏：清假焦点并停钩。", kFakeFocusClear, kWindowActionNone, false});
    case HideTrigger::Key:
      return key(judge, in);
    case HideTrigger::Poll:
    case HideTrigger::Pointer:
    case HideTrigger::Outside:
    case HideTrigger::Foreground:
      break;
  }
  if (!in.visible) return judge.decide({"not-visible", "不可见：不自动消失。"});
  if (in.move_active) return judge.decide({"move-active", "标题栏拖动 / 系统改尺寸：不自动消失。"});
  if (in.popup_layer_open) return judge.decide({"spa-modal", "SPA 弹层打开：不自动消失。"});
  if (trigger == HideTrigger::Outside) return outside_click(judge, in);
  if (trigger == HideTrigger::Foreground) return foreground_change(judge, in);
  return poll(judge, in);
}

HidePolicyDecision hide_policy_apply_now(HideTrigger trigger, const HidePolicyInput& input) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return hide_policy_apply(trigger, input, std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// ---- Window facts the callers gather -------------------------------------

namespace {

constexpr std::uint64_t kHoverSubclassId = 71;
constexpr std::string_view kHoverPreviewProperty = "Vantrell.NativeHoverPreview";

p::Hwnd root_of(p::WindowSystem& windows, p::Hwnd window) {
  const p::Hwnd root = windows.ancestor(window, p::kGaRoot);
  return root == 0 || root == windows.desktop_window() ? window : root;
}

bool contains(const p::Rect& rect, p::Point point) {
  return point.x >= rect.left && point.y >= rect.top && point.x < rect.right && point.y < rect.bottom;
}

bool empty(const p::Rect& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

bool own_process(p::WindowSystem& windows, p::Processes& processes, p::Hwnd window) {
  return window != 0 && windows.is_window(window) &&
         windows.window_thread_process(window).process_id == processes.current_process_id();
}

std::int64_t hover_owner_proc(p::Hwnd window, std::uint32_t message, std::uint64_t wparam, std::int64_t lparam,
                              std::uint64_t, std::uint64_t ref_data) {
  auto& windows = *reinterpret_cast<p::WindowSystem*>(ref_data);
  if (message == p::kWmNcDestroy) {
    windows.remove_prop(window, kHoverPreviewProperty);
    windows.remove_window_subclass(window, &hover_owner_proc, kHoverSubclassId);
  }
  return windows.def_subclass_proc(window, message, wparam, lparam);
}

}  // namespace

bool point_in_window(p::WindowSystem& windows, p::Point point, p::Hwnd window) {
  if (window == 0) return false;
  std::optional<p::Rect> rect = windows.dwm_extended_frame_bounds(window);
  if (!rect || empty(*rect)) rect = windows.window_rect(window);
  if (!rect || empty(*rect) || !contains(*rect, point)) return false;
  const p::Hwnd under = windows.window_from_point(point);
  if (under == 0) return true;
  return root_of(windows, under) == root_of(windows, window);
}

bool point_over_owned_popup(p::WindowSystem& windows, p::Point point, p::Hwnd window) {
  const p::Hwnd under = windows.window_from_point(point);
  if (under == 0 || window == 0) return false;
  const p::Hwnd top = root_of(windows, under);
  return top != window && windows.is_window_visible(top) && windows.get_window(top, p::kGwOwner) == window &&
         windows.window_thread_process(top).process_id == windows.window_thread_process(window).process_id;
}

std::expected<void, std::string> bind_hover_preview(p::WindowSystem& windows, p::Processes& processes,
                                                    std::uint32_t current_thread_id, p::Hwnd owner,
                                                    p::Hwnd preview) {
  if (owner == preview || !own_process(windows, processes, owner) || !own_process(windows, processes, preview)) {
    return std::unexpected(std::string("Hover link requires two current-process windows"));
  }
  if (windows.window_thread_process(owner).thread_id != current_thread_id) {
    return std::unexpected(std::string("Hover link must be bound on the owner UI thread"));
  }
  if (!windows.set_window_subclass(owner, &hover_owner_proc, kHoverSubclassId,
                                   reinterpret_cast<std::uint64_t>(&windows))) {
    return std::unexpected(std::string("Cannot register hover owner cleanup"));
  }
  if (!windows.set_prop(owner, kHoverPreviewProperty, preview)) {
    const std::uint32_t error = p::last_error();
    windows.remove_window_subclass(owner, &hover_owner_proc, kHoverSubclassId);
    return std::unexpected(p::win32_error_text(error));
  }
  return {};
}

bool hover_preview_visible(p::WindowSystem& windows, p::Processes& processes, p::Hwnd owner) {
  if (!own_process(windows, processes, owner)) return false;
  const auto preview = static_cast<p::Hwnd>(windows.get_prop(owner, kHoverPreviewProperty));
  return preview != 0 && preview != owner && windows.is_window_visible(preview) &&
         own_process(windows, processes, preview) && windows.get_window(preview, p::kGwOwner) == owner;
}

}  // namespace vantrell
