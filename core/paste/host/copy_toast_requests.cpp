#include "core/paste/host/copy_toast_requests.h"

#include <algorithm>

#include "core/base/text.h"
#include "core/input/active_window.h"
#include "core/paste/host/modifier_wait.h"
#include "core/paste/host/paste_executors.h"
#include "core/paste/host/quick_paste_session.h"
#include "core/paste/host/quick_paste_state.h"
#include "core/paste/host/surface_command_queue.h"
#include "core/paste/host/toast_geometry.h"
#include "core/paste/host/typing_jobs.h"
#include "core/paste/record_typing.h"
#include "core/store/history_records.h"
#include "platform/window_system.h"

namespace vantrell {
namespace {

json::Value object_of(std::initializer_list<std::pair<const char*, json::Value>> members) {
  json::Object o;
  for (const auto& [key, value] : members) o.push_back(key, value);
  return json::Value(std::move(o));
}

json::Value refusal(std::string_view reason) { return object_of({{"ok", false}, {"reason", std::string(reason)}}); }
json::Value ok() { return object_of({{"ok", true}}); }

std::string item_id_of(const json::Value& request) {
  const json::Value* id = request.find("itemId");
  return id != nullptr && id->is_string() ? std::string(text::trim(*id->as_string())) : std::string();
}

std::optional<double> number_of(const json::Value& request, std::string_view key) {
  const json::Value* value = request.find(key);
  return value != nullptr && value->is_number() ? value->as_f64() : std::nullopt;
}

bool popup_owned_by_toast(const SurfaceCommandState& surfaces) {
  return surfaces.popup.open && surfaces.popup.owner == "copy-toast";
}

bool near(std::int32_t a, std::int32_t b) { return std::abs(static_cast<std::int64_t>(a) - b) <= 7; }

json::Value idle(const Host& host) {
  auto locked = lock_host_state(*host.shared);
  auto* surfaces = locked->parts.find<SurfaceCommandState>();
  if (surfaces == nullptr) return ok();
  if (!surfaces->toast.toast_hovered && !popup_owned_by_toast(*surfaces)) {
    return dismiss_copy_toast(*locked, "idle", host.shared->clock.steady_now());
  }
  surfaces->toast.last_action = "idle-deferred";
  return object_of({{"ok", true}, {"deferred", true}});
}

json::Value hover(const Host& host, bool hovered) {
  auto locked = lock_host_state(*host.shared);
  if (auto* surfaces = locked->parts.find<SurfaceCommandState>()) {
    ToastState& toast = surfaces->toast;
    toast.toast_hovered = hovered;
    toast.last_action = hovered ? "hover" : "unhover";
    if (hovered || popup_owned_by_toast(*surfaces)) {
      toast.toast_deadline.reset();
    } else if (toast.toast_visible) {
      toast.toast_deadline = host.shared->clock.steady_now() + copy_toast_hide_delay(toast.toast_duration_ms);
    }
  }
  return object_of({{"ok", true}, {"hovered", hovered}});
}

json::Value content_bounds(const Host& host, const json::Value& request) {
  const std::optional<double> height = number_of(request, "height");
  auto locked = lock_host_state(*host.shared);
  auto* surfaces = locked->parts.find<SurfaceCommandState>();
  if (surfaces == nullptr) return ok();
  ToastState& toast = surfaces->toast;
  toast.last_action = "contentBounds";
  if (!height || *height < 1) return ok();
  const double ratio = number_of(request, "devicePixelRatio").value_or(0);
  if (!toast.toast_visible) return ok();
  if (!toast.toast_placement && toast.placer) toast.toast_placement = toast.placer(false, std::nullopt);
  if (!toast.toast_placement) return ok();
  const ToastPlacement stored = *toast.toast_placement;
  const json::Value* fit = request.find("fitContent");
  const bool fit_content = fit != nullptr && fit->as_bool() != nullptr && *fit->as_bool();
  const ToastPlacement placed =
      fit_content ? toast_geometry_for_size(stored, number_of(request, "width").value_or(0), *height, ratio)
                  : toast_geometry_for_height(stored, *height, ratio);
  const bool unchanged = fit_content ? placed == stored
                                     : near(placed.rect.left, stored.rect.left) &&
                                           near(placed.rect.top, stored.rect.top) &&
                                           near(placed.rect.width(), stored.rect.width()) &&
                                           near(placed.rect.height(), stored.rect.height());
  if (unchanged) return ok();
  toast.toast_placement = placed;
  post_surface_command(*surfaces, SurfaceCommand::of(SurfaceCommandCode::ShowCopyToast), false,
                       host.shared->clock.steady_now());
  return object_of({{"ok", true}, {"resized", true}, {"height", placed.rect.height()}});
}

json::Value open_quick_edit(const Host& host, const json::Value& request) {
  const std::string item_id = item_id_of(request);
  if (item_id.empty()) return refusal("missing-item-id");
  const std::string route = "/quick-edit?id=" + percent_encode_component(item_id);
  std::shared_ptr<const QuickPasteServices> services;
  {
    auto locked = lock_host_state(*host.shared);
    if (auto* surfaces = locked->parts.find<SurfaceCommandState>()) {
      ToastState& toast = surfaces->toast;
      toast.toast_visible = false;
      toast.toast_hovered = false;
      toast.last_action = "openEdit";
      toast.toast_item_id = item_id;
      toast.pending_route = route;
      toast.toast_placement.reset();
      toast.toast_deadline.reset();
      post_surface_command(*surfaces, SurfaceCommand::of(SurfaceCommandCode::OpenQuickEdit), false,
                           host.shared->clock.steady_now());
    }
    if (const QuickPasteState* view = quick_paste_state(*locked)) services = view->services;
  }
  if (services && services->show_clipboard_window) services->show_clipboard_window(host);
  return object_of({{"ok", true}, {"route", route}});
}

// Enter down and up 40 ms after a paste, with the focus checked around the
// wait.
Status press_enter_after(const Host& host, const PasteTarget& target) {
  const DesktopIo io = host_desktop_io(host);
  if (io.headless()) return {};
  VANTRELL_TRY(verify_paste_target_focus(io, target.window, target.process_id));
  io.clock.sleep_for(std::chrono::milliseconds(40));
  VANTRELL_TRY(verify_paste_target_focus(io, target.window, target.process_id));
  return send_enter_key(io);
}

Result<PasteTarget> external_target(const Host& host) {
  const auto services = quick_paste_services(host);
  if (services->current_external_target) return services->current_external_target(host);
  return current_external_target(host);
}

json::Value paste_enter(const Host& host, const json::Value& request) {
  const std::string item_id = item_id_of(request);
  if (item_id.empty()) return refusal("missing-item-id");
  (void)close_copy_toast(host, "pasteEnter");
  const auto target = external_target(host);
  if (!target) return overlay_action_failure(host, kPasteLabel, "paste-failed", target.error().message, item_id);
  json::Object params;
  params.push_back("id", item_id);
  if (auto pasted = call_host_request(host, "clip.items.paste", json::Value(std::move(params)), *target); !pasted) {
    return overlay_action_failure(host, kPasteLabel, "paste-failed", pasted.error().message, item_id);
  }
  if (Status entered = run_native_input_job(
          host, [h = clone_host_handle(host), t = *target]() { return press_enter_after(h, t); });
      !entered) {
    return overlay_action_failure(host, kPasteLabel, "enter-failed",
                                  std::string(kEnterAfterPasteFailedPrefix) + entered.error().message, item_id);
  }
  return object_of({{"ok", true}, {"itemId", item_id}});
}

json::Value simulate_text(const Host& host, const json::Value& request) {
  const std::string item_id = item_id_of(request);
  if (item_id.empty()) return refusal("missing-item-id");
  Result<ClipRecord> record = [&] {
    const SharedHistoryStore store = store_handle(*host.shared);
    auto locked = store.lock();
    return get_clip_record(*locked, item_id);
  }();
  (void)close_copy_toast(host, "simulateText");
  if (!record) return refusal("item-not-found");
  const auto failed = [&](const std::string& error) {
    return overlay_action_failure(host, kTypingLabel, "simulate-failed", error, item_id);
  };
  const auto target = external_target(host);
  if (!target) return failed(target.error().message);
  if (Status focused = run_native_input_job(host, [h = clone_host_handle(host), t = *target]() -> Status {
        VANTRELL_TRY(verify_paste_target_focus(host_desktop_io(h), t.window, t.process_id));
        return {};
      });
      !focused) {
    return failed(focused.error().message);
  }
  if (Status typed = simulate_text_for_record(host, *record, *target); !typed) return failed(typed.error().message);
  {
    auto locked = lock_host_state(*host.shared);
    const QuickPasteState* view = quick_paste_state(*locked);
    if (auto* surfaces = locked->parts.find<SurfaceCommandState>()) {
      surfaces->toast.typed_text = view != nullptr ? view->last_simulated_text : std::nullopt;
      surfaces->toast.toast_item_id = record->id;
    }
  }
  return object_of({{"ok", true}, {"itemId", record->id}});
}

}  // namespace

std::chrono::milliseconds copy_toast_hide_delay(std::optional<std::uint32_t> duration_ms) {
  if (!duration_ms) return std::chrono::milliseconds(3600);
  return std::chrono::milliseconds(std::min<std::uint32_t>(std::max<std::uint32_t>(*duration_ms, 1200), 15000) + 400);
}

json::Value dismiss_copy_toast(HostState& state, std::string_view reason, SteadyTime now) {
  if (auto* surfaces = state.parts.find<SurfaceCommandState>()) {
    ToastState& toast = surfaces->toast;
    toast.toast_visible = false;
    toast.toast_hovered = false;
    toast.last_action = std::string(reason);
    toast.toast_placement.reset();
    toast.toast_deadline.reset();
    post_surface_command(*surfaces, SurfaceCommand::of(SurfaceCommandCode::HideCopyToast), false, now);
  }
  return object_of({{"ok", true}, {"visible", false}, {"reason", std::string(reason)}});
}

json::Value close_copy_toast(const Host& host, std::string_view reason) {
  auto locked = lock_host_state(*host.shared);
  return dismiss_copy_toast(*locked, reason, host.shared->clock.steady_now());
}

json::Value handle_copy_toast_request(const Host& host, const json::Value& request) {
  const json::Value* action = request.is_object() ? request.find("action") : nullptr;
  if (action == nullptr || !action->is_string()) return refusal("unknown-action");
  const std::string& word = *action->as_string();
  if (word == "idle") return idle(host);
  if (word == "hover") return hover(host, true);
  if (word == "unhover") return hover(host, false);
  if (word == "dismiss") return close_copy_toast(host, "dismiss");
  if (word == "openEdit") return open_quick_edit(host, request);
  if (word == "pasteEnter") return paste_enter(host, request);
  if (word == "simulateText") return simulate_text(host, request);
  if (word == "contentBounds") return content_bounds(host, request);
  return refusal("unknown-action");
}

std::optional<std::string> take_pending_route(const Host& host) {
  auto locked = lock_host_state(*host.shared);
  auto* surfaces = locked->parts.find<SurfaceCommandState>();
  return surfaces != nullptr ? std::exchange(surfaces->toast.pending_route, std::nullopt) : std::nullopt;
}

std::optional<json::Value> take_pending_copy_toast(const Host& host) {
  auto locked = lock_host_state(*host.shared);
  auto* surfaces = locked->parts.find<SurfaceCommandState>();
  return surfaces != nullptr ? std::exchange(surfaces->toast.pending_toast, std::nullopt) : std::nullopt;
}

Result<PasteTarget> current_external_target(const Host& host) {
  const DesktopIo io = host_desktop_io(host);
  platform::WindowSystem& windows = *io.desktop.windows;
  const std::uint32_t own = io.desktop.processes->current_process_id();
  if (!io.headless()) {
    const platform::Hwnd front = windows.foreground_window();
    if (front != 0 && windows.window_thread_process(front).process_id != own) return verify_paste_target(io, front);
  }
  platform::Hwnd clipboard = 0;
  std::optional<PasteTarget> remembered;
  {
    auto locked = lock_host_state(*host.shared);
    if (const auto* surfaces = locked->parts.find<SurfaceCommandState>()) {
      clipboard = surfaces->windows.clipboard;
      remembered = surfaces->remembered_paste_target;
    }
  }
  platform::Hwnd window = active_window_tracker().recent_foreground_windows(clipboard, windows, own).value_or(0);
  if (window == 0 && remembered) window = remembered->window;
  return verify_paste_target(io, window);
}

}  // namespace vantrell
