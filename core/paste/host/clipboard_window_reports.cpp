#include "core/paste/host/clipboard_window_reports.h"

#include "core/host/runtime_modes.h"
#include "core/input/hooks.h"
#include "core/model/dismiss_behavior.h"
#include "core/paste/host/copy_toast_requests.h"
#include "core/paste/host/foreground_tracking.h"
#include "core/paste/host/sequential_paste_session.h"
#include "core/paste/host/surface_command_queue.h"
#include "core/paste/host/surface_window_registry.h"
#include "platform/input.h"

namespace vantrell {
namespace {

constexpr std::string_view kHoverPreviewLabel = "native-hover-preview";

void call(const std::function<void()>& f) {
  if (f) f();
}

// The report belongs to the current showing of the history window.
bool current_showing(HostState& state, platform::Hwnd window, std::uint64_t serial) {
  const auto* surfaces = state.parts.find<SurfaceCommandState>();
  const auto* track = state.parts.find<ClipboardWindowTrack>();
  return surfaces != nullptr && track != nullptr && surfaces->flags.clipboard_shown &&
         surfaces->windows.clipboard == window && window != 0 && track->session_serial == serial;
}

std::uint8_t busy_answer(const QuickPasteServices& services, platform::Hwnd window) {
  return services.subclassed_window_busy ? services.subclassed_window_busy(window) : 0;
}

DeactivationFacts deactivation_facts(HostState& state, bool busy) {
  const auto& surfaces = *state.parts.find<SurfaceCommandState>();
  const auto& track = *state.parts.find<ClipboardWindowTrack>();
  DeactivationFacts facts;
  const auto behavior = parse_dismiss_behavior(state.config.clip.dismiss_behavior);
  facts.dismiss_behavior = behavior == DismissBehavior::Hide ? 0 : behavior == DismissBehavior::Fold ? 1 : 2;
  facts.shown = surfaces.flags.clipboard_shown;
  facts.deferral = track.deferral;
  facts.deferral_allowed = track.deferral_allowed;
  facts.busy = busy;
  facts.keep_open = surfaces.view_dialog_open || surfaces.view_overlay_open || surfaces.is_clipboard_editing ||
                    (surfaces.popup.open && surfaces.popup.owner == "clipboard");
  return facts;
}

HidePolicyVerdict run_policy(const QuickPasteServices& services, HostState& state, std::uint8_t trigger,
                             const DeactivationFacts* facts) {
  return services.hide_policy ? services.hide_policy(state, trigger, facts) : HidePolicyVerdict{};
}

void apply_verdict(const QuickPasteServices& services, HostState& state, const HidePolicyVerdict& verdict,
                   std::uint8_t trigger) {
  if (services.apply_window_state_event) services.apply_window_state_event(state, verdict, trigger);
}

// The copy toast outlived its deadline without the pointer on it.
bool toast_due(HostState& state, SteadyTime now) {
  const auto* surfaces = state.parts.find<SurfaceCommandState>();
  if (surfaces == nullptr) return false;
  const ToastState& toast = surfaces->toast;
  const bool popup_owned = surfaces->popup.open && surfaces->popup.owner == "copy-toast";
  return toast.toast_visible && !toast.toast_hovered && !popup_owned && toast.toast_deadline &&
         now >= *toast.toast_deadline;
}

}  // namespace

void clipboard_window_activation_changed(const Host& host, platform::Hwnd window, std::uint64_t serial,
                                         bool activated) {
  auto locked = lock_host_state(*host.shared);
  if (!current_showing(*locked, window, serial)) return;
  auto& surfaces = *locked->parts.find<SurfaceCommandState>();
  auto& track = *locked->parts.find<ClipboardWindowTrack>();
  const QuickPasteState* view = quick_paste_state(*locked);
  const auto services = view != nullptr ? view->services : std::make_shared<const QuickPasteServices>();
  if (activated) {
    surfaces.flags.clipboard_keyboard_target = true;
    if (busy_answer(*services, window) != 0) track.deferred_deactivation = false;
    return;
  }
  surfaces.flags.clipboard_keyboard_target = false;
  const bool busy = surfaces.flags.clipboard_shown && busy_answer(*services, window) == 1;
  const DeactivationFacts facts = deactivation_facts(*locked, busy);
  const HidePolicyVerdict verdict = run_policy(*services, *locked, kHideTriggerDeactivated, &facts);
  track.deferred_deactivation =
      facts.shown && track.deferral && track.deferral_allowed && !busy && verdict.action == 0;
  apply_verdict(*services, *locked, verdict, kHideTriggerDeactivated);
}

bool clipboard_window_hidden(const Host& host, platform::Hwnd window, std::uint64_t serial) {
  auto locked = lock_host_state(*host.shared);
  if (!current_showing(*locked, window, serial)) return false;
  auto& surfaces = *locked->parts.find<SurfaceCommandState>();
  auto& track = *locked->parts.find<ClipboardWindowTrack>();
  bump_surface_show_count(surfaces, "clipboard");
  command_queue_reset_surface(surfaces, "clipboard");
  surfaces.flags.clipboard_shown = false;
  surfaces.flags.clipboard_keyboard_target = false;
  surfaces.flags.clipboard_edge_hidden = false;
  post_surface_command(surfaces, SurfaceCommand::of(SurfaceCommandCode::HideClipboard), false,
                       host.shared->clock.steady_now());
  call(surfaces.keyboard.reset_fifo_keyboard_session);
  call(surfaces.keyboard.reset_context_menu_keyboard_queue);
  track.deferred_deactivation = false;
  track.deferral = false;
  call(surfaces.keyboard.idle_clipboard_routing);
  return true;
}

HidePolicyVerdict poll_clipboard_window(const Host& host) {
  const auto services = quick_paste_services(host);
  // 1. A foreground change the hooks signalled.
  if (take_foreground_changed()) handle_foreground_event(host);

  // 2. The pointer over the shown window.
  if (!is_headless_mode(host)) {
    bool shown = false;
    {
      auto locked = lock_host_state(*host.shared);
      if (const auto* surfaces = locked->parts.find<SurfaceCommandState>()) shown = surfaces->flags.clipboard_shown;
    }
    if (shown) {
      if (const auto cursor = host.shared->desktop->input->cursor_pos()) {
        const bool inside =
            services->pointer_over_clipboard_window && services->pointer_over_clipboard_window(host, *cursor);
        if (services->update_clipboard_pointer_state) services->update_clipboard_pointer_state(host, inside);
      }
    }
  }

  // 3. A deferred deactivation, looked at again.
  {
    auto locked = lock_host_state(*host.shared);
    auto* surfaces = locked->parts.find<SurfaceCommandState>();
    auto* track = locked->parts.find<ClipboardWindowTrack>();
    if (surfaces != nullptr && track != nullptr && track->deferred_deactivation) {
      const std::uint8_t answer = busy_answer(*services, surfaces->windows.clipboard);
      const bool busy = answer == 2 ? surfaces->flags.clipboard_keyboard_target : answer == 1;
      if (!surfaces->flags.clipboard_shown || !track->deferral || !track->deferral_allowed || busy) {
        track->deferred_deactivation = false;
      } else {
        const DeactivationFacts facts = deactivation_facts(*locked, busy);
        const HidePolicyVerdict verdict = run_policy(*services, *locked, kHideTriggerDeactivated, &facts);
        if (verdict.action == 2) apply_verdict(*services, *locked, verdict, kHideTriggerDeactivated);
      }
    }
  }

  // 4. The sequential paste session's idle end.
  (void)cancel_fifo_if_idle(host);

  // 5. The copy toast's fallback close, checked twice by its generation.
  std::optional<std::uint32_t> generation;
  {
    auto locked = lock_host_state(*host.shared);
    if (toast_due(*locked, host.shared->clock.steady_now())) {
      generation = locked->parts.find<SurfaceCommandState>()->toast.toast_generation;
    }
  }
  if (generation) {
    auto locked = lock_host_state(*host.shared);
    const SteadyTime now = host.shared->clock.steady_now();
    if (toast_due(*locked, now) && locked->parts.find<SurfaceCommandState>()->toast.toast_generation == *generation) {
      (void)dismiss_copy_toast(*locked, "idle-fallback", now);
    }
  }

  // 6. The verdict, kept open while the hover preview shows.
  if (services->refresh_window_facts) services->refresh_window_facts(host);
  const platform::Hwnd window = clipboard_window_handle(host);
  const bool hover_preview = services->hover_preview_visible && services->hover_preview_visible(window);
  auto locked = lock_host_state(*host.shared);
  HidePolicyVerdict verdict = run_policy(*services, *locked, kHideTriggerPoll, nullptr);
  if ((verdict.hide_kind == 1 || verdict.hide_kind == 2 || verdict.hide_kind == 4) && hover_preview) {
    verdict.action = 0;
    verdict.hide_kind = 0;
    verdict.label = std::string(kHoverPreviewLabel);
    verdict.reasons.emplace_back(kHoverPreviewLabel);
  }
  apply_verdict(*services, *locked, verdict, kHideTriggerPoll);
  return verdict;
}

}  // namespace vantrell
