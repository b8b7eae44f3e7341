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
  in.settle_deadline_ms = w.settle_deadline_ms;
  in.hold_deadline_ms = w.hold_deadline_ms;
  in.dismiss_behavior = dismiss_behavior_code(r);
  in.shown = shown;
  in.pointer_over = w.pointer_over;
  in.pinned = r.facts.pinned;
  in.fake_focus = w.fake_focus;
  in.no_focus_shown = w.no_focus_shown;
  in.no_focus_mode = no_focus_mode(r);
  in.layer_open = r.surfaces.view_dialog_open || r.surfaces.view_overlay_open || fifo_active || popup_owned;
  in.folded = clipboard_folded(r);
  in.settle_mark = w.settle_mark;
  in.fold_expand_blocked = w.fold_expand_blocked;
  in.layout_busy = clipboard_layout_busy(r);
  in.active = shown && clipboard_window_active(r);
  in.foreground =
      w.own_focus || (r.surfaces.windows.clipboard != 0 && r.surfaces.windows.clipboard == w.last_foreground_window);
  in.tuck_possible = w.edge_touching && in.dismiss_behavior == 2;
  in.edge_mark = w.edge_mark;
  in.modal = r.surfaces.view_dialog_open || w.modal_seen || r.surfaces.view_overlay_open || popup_owned;
  in.window_active = r.state.clipboard_window_active;
  return in;
}

HidePolicyInput hide_policy_input(const Host& host) {
  auto state = lock_host_state(*host.shared);
  auto r = window_registry(*state);
  return r ? hide_policy_input_locked(*r) : HidePolicyInput{};
}

}  // namespace vantrell
