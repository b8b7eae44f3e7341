#include "core/windows/host/hide_policy_input.h"

#include "core/model/dismiss_behavior.h"
#include "core/windows/caption_subclass.h"

namespace vantrell {

std::uint8_t dismiss_behavior_code(const WindowRegistry& r) {
  switch (parse_dismiss_behavior(r.state.config.clip.dismiss_behavior).value_or(DismissBehavior::EdgeHide)) {
    case DismissBehavior::Hide:
      return 0;
    case DismissBehavior::Fold:
      return 1;
    case DismissBehavior::EdgeHide:
      return 2;
  }
  return 2;
}

bool clipboard_window_active(const WindowRegistry& r) {
  // The caption subclass knows when the window was activated; the host's
  // own belief stands in when it cannot tell.
  const platform::Hwnd window = r.surfaces.windows.clipboard;
  const std::optional<bool> active = window != 0 ? subclassed_window_active(window) : std::nullopt;
  return active.value_or(r.windows.assumed_active);
}

HidePolicyInput hide_policy_input_locked(const WindowRegistry& r) {
  const HostWindowRegistry& w = r.windows;
  const bool shown = clipboard_shown(r);
  const bool popup_owned = r.surfaces.popup.open && r.surfaces.popup.owner == kClipboardLabel;
  const bool fifo_active = r.surfaces.keyboard_session_owner.has_value();
  HidePolicyInput in;
  in.grace_until_ms = w.settle_deadline_ms;
  in.deactivate_grace_until_ms = w.hold_deadline_ms;
  in.mode = static_cast<DismissMode>(dismiss_behavior_code(r));
  in.visible = shown;
  in.pointer_inside = w.pointer_over;
  in.pinned = r.facts.pinned;
  in.fake_focus = w.fake_focus;
  in.no_focus_session = w.no_focus_shown;
  in.no_focus_mode = no_focus_mode(r);
  in.popup_layer_open = r.surfaces.view_dialog_open || r.surfaces.view_overlay_open || fifo_active || popup_owned;
  in.collapsed = clipboard_folded(r);
  in.ignore_expand = w.fold_expand_blocked;
  in.layout_busy = clipboard_layout_busy(r);
  in.move_active = w.window_moving;
  in.still_active = shown && clipboard_window_active(r);
  in.foreground_is_host =
      w.own_focus || (r.surfaces.windows.clipboard != 0 && r.surfaces.windows.clipboard == w.last_foreground_window);
  in.edge_dockable = w.edge_touching && in.mode == DismissMode::Edge;
  in.edge_still_visible = w.edge_mark;
  in.floating_layer_open = r.surfaces.view_dialog_open || w.modal_seen || r.surfaces.view_overlay_open || popup_owned;
  in.front_end_ready = r.state.clipboard_window_active;
  return in;
}

HidePolicyVerdict hide_policy_verdict(const HidePolicyInput& input, std::uint8_t trigger, std::int64_t now_ms) {
  HidePolicyDecision decision = hide_policy_apply(static_cast<HideTrigger>(trigger), input, now_ms);
  HidePolicyVerdict verdict;
  verdict.action = decision.window_action;
  verdict.hide_kind = decision.window_action;
  verdict.label = std::move(decision.explanation);
  verdict.reasons = std::move(decision.trace);
  verdict.fake_focus = decision.fake_focus_action;
  verdict.fold_expand_block = decision.ignore_expand;
  return verdict;
}

HidePolicyInput hide_policy_input(const Host& host) {
  auto state = lock_host_state(*host.shared);
  auto r = window_registry(*state);
  return r ? hide_policy_input_locked(*r) : HidePolicyInput{};
}

}  // namespace vantrell
