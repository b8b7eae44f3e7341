#include "core/paste/host/quick_paste_overlay_actions.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "core/base/text.h"
#include "core/host/host_helpers.h"
#include "core/host/runtime_modes.h"
#include "core/input/active_window.h"
#include "core/input/input_state.h"
#include "core/paste/host/paste_executors.h"
#include "core/paste/host/quick_paste_state.h"
#include "core/paste/host/quick_paste_view.h"
#include "core/paste/host/surface_command_queue.h"
#include "core/paste/host/typing_jobs.h"
#include "platform/window_system.h"

namespace vantrell {
namespace {

constexpr double kI32Min = -2147483648.0;
constexpr double kI32Max = 2147483647.0;
constexpr std::string_view kOwnOverlayInputMessage = "不能向便捷粘贴窗口自身发送输入。";

json::Value refusal(std::string_view reason) {
  json::Object o;
  o.push_back("ok", false);
  o.push_back("reason", std::string(reason));
  return json::Value(std::move(o));
}

std::string text_member(const json::Value& request, std::string_view key) {
  const json::Value* value = request.find(key);
  return value != nullptr && value->is_string() ? *value->as_string() : std::string();
}

std::optional<std::string> non_empty_text(const json::Value& request, std::string_view key) {
  std::string text = text_member(request, key);
  if (text.empty()) return std::nullopt;
  return text;
}

// The values that tell one overlay session state from the next.
struct OverlayIdentity {
  platform::Hwnd window = 0;
  std::int32_t state_revision = 0;
  std::int32_t session_revision = 0;
  std::uint64_t generation = 0;
  std::uint64_t session_serial = 0;
  std::uint64_t trigger_serial = 0;
  std::optional<ScreenRect> rect;
  friend bool operator==(const OverlayIdentity&, const OverlayIdentity&) = default;
};

OverlayIdentity identity_of(HostState& state, const QuickPasteState& view) {
  OverlayIdentity id;
  if (const auto* surfaces = state.parts.find<SurfaceCommandState>()) id.window = surfaces->windows.quick_paste;
  id.state_revision = view.state_revision;
  id.session_revision = view.session_revision;
  id.generation = view.generation;
  id.session_serial = view.session_serial;
  if (const auto* input = state.parts.find<InputState>()) id.trigger_serial = input->trigger_serial;
  if (view.placement) {
    id.rect = ScreenRect{view.placement->left, view.placement->top, view.placement->width, view.placement->height};
  }
  return id;
}

// A refusal of the revision check, or "session-inactive" unless the overlay
// shows and is revealed or about to be.
std::optional<json::Value> placement_refusal(const json::Value& request, const OverlayIdentity& id,
                                             const QuickPasteState& view) {
  if (auto refused = check_armed_paste_identity(
          request, ArmedPasteSession{id.window, id.state_revision, id.session_revision})) {
    return refused;
  }
  if (!view.visible || !(view.revealed || view.reveal_pending)) return refusal("session-inactive");
  return std::nullopt;
}

bool fits_i32(double v) { return std::isfinite(v) && v >= kI32Min && v <= kI32Max; }

// A number member: none when absent; `bad` set when present but unusable.
std::optional<double> number_member(const json::Value& request, std::string_view key, bool& bad) {
  const json::Value* value = request.find(key);
  if (value == nullptr) return std::nullopt;
  const std::optional<double> number = value->is_number() ? value->as_f64() : std::nullopt;
  if (!number) bad = true;
  return number;
}

bool rect_usable(const ScreenRect& r) {
  return r.width >= 1 && r.height >= 1 && static_cast<std::int64_t>(r.x) + r.width <= kI32Max &&
         static_cast<std::int64_t>(r.y) + r.height <= kI32Max;
}

// The content rectangle the report describes: none for "no content", or
// nothing at all (the outer optional) when the report is invalid.
std::optional<std::optional<ScreenRect>> content_rect_of(const json::Value& request,
                                                          const std::optional<ScreenRect>& overlay) {
  bool bad = false;
  const double r = number_member(request, "devicePixelRatio", bad).value_or(1.0);
  if (bad || !std::isfinite(r) || r <= 0) return std::nullopt;

  const bool has_cluster = request.find("clusterLeft") || request.find("clusterTop") ||
                           request.find("clusterWidth") || request.find("clusterHeight");
  double cl = 0, ct = 0, cw = 0, ch = 0;
  if (has_cluster) {
    const auto l = number_member(request, "clusterLeft", bad), t = number_member(request, "clusterTop", bad),
               w = number_member(request, "clusterWidth", bad), h = number_member(request, "clusterHeight", bad);
    if (bad || !l || !t || !w || !h || *w <= 0 || *h <= 0) return std::nullopt;
    cl = *l, ct = *t, cw = *w, ch = *h;
    for (const double v : {r * cw, r * ch, r * cl, r * ct, r * (cl + cw), r * (ct + ch)}) {
      if (!fits_i32(v)) return std::nullopt;
    }
  }
  std::optional<double> vw, vh;
  if (request.find("viewportWidth") || request.find("viewportHeight")) {
    vw = number_member(request, "viewportWidth", bad);
    vh = number_member(request, "viewportHeight", bad);
    if (bad || !vw || !vh || *vw <= 0 || *vh <= 0 || !fits_i32(r * *vw) || !fits_i32(r * *vh)) return std::nullopt;
    vw = r * *vw;
    vh = r * *vh;
  }

  if (!has_cluster) {
    if (!overlay) return std::optional<ScreenRect>{};
    if (!rect_usable(*overlay)) return std::nullopt;
    return std::optional<ScreenRect>{*overlay};
  }
  if (!overlay || !rect_usable(*overlay)) return std::nullopt;
  const ScreenRect& o = *overlay;
  const double view_w = vw.value_or(o.width), view_h = vh.value_or(o.height);
  const double left = std::round(std::max(r * cl, 0.0));
  const double top = std::round(std::max(r * ct, 0.0));
  const double right = std::round(std::min({r * (cl + cw), view_w, static_cast<double>(o.width)}));
  const double bottom = std::round(std::min({r * (ct + ch), view_h, static_cast<double>(o.height)}));
  if (right - left < 1 || bottom - top < 1) return std::nullopt;
  for (const double v : {o.x + left, o.y + top, o.x + right, o.y + bottom}) {
    if (!fits_i32(v)) return std::nullopt;
  }
  return std::optional<ScreenRect>{ScreenRect{static_cast<std::int32_t>(o.x + left), static_cast<std::int32_t>(o.y + top),
                                              static_cast<std::int32_t>(right - left),
                                              static_cast<std::int32_t>(bottom - top)}};
}

json::Value placement_ready(const Host& host, const json::Value& request) {
  OverlayIdentity a;
  std::shared_ptr<const QuickPasteServices> services;
  {
    auto locked = lock_host_state(*host.shared);
    QuickPasteState* view = quick_paste_state(*locked);
    if (view == nullptr) return refusal("session-inactive");
    a = identity_of(*locked, *view);
    if (auto refused = placement_refusal(request, a, *view)) return *refused;
    services = view->services;
  }
  std::optional<ScreenRect> overlay = a.rect;
  if (!overlay && services->overlay_rect) overlay = services->overlay_rect();
  const auto content = content_rect_of(request, overlay);

  auto locked = lock_host_state(*host.shared);
  QuickPasteState* view = quick_paste_state(*locked);
  const OverlayIdentity b = identity_of(*locked, *view);
  if (auto refused = placement_refusal(request, b, *view)) return *refused;
  if (!(b == a)) return refusal("session-retired");
  if (!content) return refusal("invalid-placement");
  const bool settled = view->revealed && !view->reveal_pending && view->scale > 0.0;
  reset_overlay_motion(*view);
  view->content_rect = *content;
  if (!settled) {
    if (auto* surfaces = locked->parts.find<SurfaceCommandState>()) {
      post_surface_command(*surfaces, SurfaceCommand::of(SurfaceCommandCode::ShowQuickPaste), false,
                           host.shared->clock.steady_now());
    }
  }
  json::Object answer;
  answer.push_back("ok", true);
  answer.push_back("overlayReady", true);
  return json::Value(std::move(answer));
}

json::Value armed_action(const Host& host, const json::Value& request) {
  const std::string item_id(text::trim(text_member(request, "itemId")));
  const std::string kind(text::trim(text_member(request, "armedKind")));
  auto locked = lock_host_state(*host.shared);
  QuickPasteState* view = quick_paste_state(*locked);
  json::Object answer;
  answer.push_back("ok", true);
  if (view == nullptr) {
    answer.push_back("armedItemId", nullptr);
    answer.push_back("armedKind", nullptr);
    return json::Value(std::move(answer));
  }
  if (!item_id.empty() && !kind.empty()) {
    view->armed = ArmedQuickPasteAction{item_id, kind, non_empty_text(request, "pinProvider"),
                                        non_empty_text(request, "openTargetKind"),
                                        non_empty_text(request, "openTargetValue")};
    answer.push_back("armedItemId", item_id);
    answer.push_back("armedKind", kind);
  } else {
    view->armed.reset();
    answer.push_back("armedItemId", nullptr);
    answer.push_back("armedKind", nullptr);
  }
  emit_quick_paste_state(host, locked);
  return json::Value(std::move(answer));
}

// A window that exists, is visible and belongs to another process.
bool usable_other_window(const platform::Desktop& desktop, platform::Hwnd window) {
  platform::WindowSystem& windows = *desktop.windows;
  if (window == 0 || !windows.is_window(window) || !windows.is_window_visible(window)) return false;
  return windows.window_thread_process(window).process_id != desktop.processes->current_process_id();
}

json::Value simulate_text(const Host& host, const json::Value& request) {
  const json::Value* id_value = request.find("itemId");
  if (id_value == nullptr || !id_value->is_string() || id_value->as_string()->empty()) {
    return refusal("missing-item-id");
  }
  const std::string item_id = *id_value->as_string();
  std::optional<ClipRecord> record;
  {
    auto locked = lock_host_state(*host.shared);
    if (const QuickPasteState* view = quick_paste_state(*locked)) {
      for (const ClipRecord& candidate : view->candidates) {
        if (candidate.id == item_id) {
          record = candidate;
          break;
        }
      }
    }
  }
  if (!record) return refusal("item-not-in-session");

  const platform::Desktop& desktop = *host.shared->desktop;
  platform::WindowSystem& windows = *desktop.windows;
  platform::Hwnd session_target = 0, overlay = 0;
  std::optional<PasteTarget> remembered;
  {
    auto locked = lock_host_state(*host.shared);
    if (const QuickPasteState* view = quick_paste_state(*locked)) {
      session_target = view->paste_target_window.value_or(0);
    }
    if (const auto* surfaces = locked->parts.find<SurfaceCommandState>()) {
      overlay = surfaces->windows.quick_paste;
      remembered = surfaces->remembered_paste_target;
    }
  }
  platform::Hwnd fallback =
      active_window_tracker().recent_foreground_windows(overlay, windows, desktop.processes->current_process_id())
          .value_or(0);
  if (fallback == 0 && remembered) fallback = remembered->window;
  const platform::Hwnd front = windows.foreground_window();
  platform::Hwnd chosen = 0;
  if (session_target != overlay && usable_other_window(desktop, session_target)) {
    chosen = session_target;
  } else if (front != overlay && usable_other_window(desktop, front)) {
    chosen = front;
  } else if (fallback != 0 && fallback != overlay && windows.is_window(fallback) &&
             windows.is_window_visible(fallback)) {
    chosen = fallback;
  }

  const auto typed = [&]() -> Status {
    {
      auto locked = lock_host_state(*host.shared);
      const auto* surfaces = locked->parts.find<SurfaceCommandState>();
      const platform::Hwnd now_overlay = surfaces != nullptr ? surfaces->windows.quick_paste : 0;
      if (now_overlay != 0 && now_overlay == chosen) return fail(Error::other(std::string(kOwnOverlayInputMessage)));
    }
    const DesktopIo io = host_desktop_io(host);
    platform::Hwnd check = chosen;
    if (!io.headless()) {
      const platform::Hwnd now_front = windows.foreground_window();
      if (now_front != 0 && windows.window_thread_process(now_front).process_id != desktop.processes->current_process_id()) {
        check = now_front;
      }
    }
    VANTRELL_ASSIGN_OR_RETURN(const PasteTarget target, verify_paste_target(io, check));
    VANTRELL_TRY(run_native_input_job(host, [h = clone_host_handle(host), target]() {
      return wait_for_modifiers_released(h, target);
    }));
    return simulate_text_for_record(host, *record, target);
  }();
  if (!typed) return overlay_action_failure(host, kTypingLabel, "simulate-failed", typed.error().message, item_id);
  json::Object answer;
  answer.push_back("ok", true);
  answer.push_back("itemId", record->id);
  return json::Value(std::move(answer));
}

}  // namespace

json::Value handle_quick_paste_overlay_action(const Host& host, const json::Value& request) {
  const json::Value* action = request.is_object() ? request.find("action") : nullptr;
  if (action == nullptr || !action->is_string()) return refusal("unknown-action");
  const std::string& word = *action->as_string();
  if (word == "armedAction") return armed_action(host, request);
  if (word == "simulateText") return simulate_text(host, request);
  if (word == "placementReady") return placement_ready(host, request);
  if (word == "nativeRowAction") {
    const auto services = quick_paste_services(host);
    if (services->run_row_action) return services->run_row_action(host, request);
  }
  return refusal("unknown-action");
}

json::Value quick_paste_items(const Host& host) {
  auto locked = lock_host_state(*host.shared);
  return quick_paste_state_with_items(host, *locked);
}

}  // namespace vantrell
