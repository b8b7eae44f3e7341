#include "core/windows/host/host_window_registry.h"

#include "core/host/runtime_modes.h"
#include "core/windows/caption_subclass.h"
#include "core/windows/host/window_move_watch.h"
#include "core/windows/host/window_state_writer.h"

namespace vantrell {

namespace {

void call(const std::function<void()>& f) {
  if (f) f();
}

}  // namespace

std::optional<WindowRegistry> window_registry(HostState& state) {
  auto* surfaces = state.parts.find<SurfaceCommandState>();
  auto* windows = state.parts.find<HostWindowRegistry>();
  auto* facts = state.parts.find<ClipboardWindowFacts>();
  if (surfaces == nullptr || windows == nullptr || facts == nullptr) return std::nullopt;
  return WindowRegistry{state, *surfaces, *windows, *facts};
}

void register_host_window_registry(HostRegistrations& registrations) {
  auto has = [&](std::type_index type) {
    for (const auto& part : registrations.state_parts) {
      if (part.type == type) return true;
    }
    return false;
  };
  if (!has(typeid(SurfaceCommandState))) registrations.state_parts.push_back(host_state_part<SurfaceCommandState>());
  if (!has(typeid(ClipboardWindowFacts))) registrations.state_parts.push_back(host_state_part<ClipboardWindowFacts>());
  if (!has(typeid(HostWindowRegistry))) registrations.state_parts.push_back(host_state_part<HostWindowRegistry>());
  if (!has(typeid(WindowMoveWatchSlot))) registrations.state_parts.push_back(host_state_part<WindowMoveWatchSlot>());
  if (!has(typeid(WindowStateWriterSlot))) {
    registrations.state_parts.push_back(host_state_part<WindowStateWriterSlot>());
  }
}

bool windows_headless(const Host& host) { return is_headless_mode(host); }

bool clipboard_shown(const WindowRegistry& r) { return r.surfaces.flags.clipboard_shown; }
bool clipboard_folded(const WindowRegistry& r) { return r.surfaces.flags.clipboard_folded; }
bool clipboard_edge_hidden(const WindowRegistry& r) { return r.surfaces.flags.clipboard_edge_hidden; }
bool no_focus_mode(const WindowRegistry& r) { return r.state.config.clip.enable_no_focus_mode; }
bool panel_shown(const WindowRegistry& r) { return r.surfaces.flags.panel_shown; }
bool main_shown(const WindowRegistry& r) { return r.surfaces.flags.main_shown; }
bool toast_shown(const WindowRegistry& r) {
  return r.surfaces.flags.copy_toast_shown || r.surfaces.toast.toast_visible;
}

platform::Hwnd window_of_label(const WindowRegistry& r, std::string_view label) {
  if (label == kClipboardLabel) return r.surfaces.windows.clipboard;
  if (label == kPanelLabel) return r.surfaces.windows.panel;
  if (label == kMainLabel) return r.surfaces.windows.main;
  return 0;
}

bool clipboard_layout_busy(const WindowRegistry& r) {
  const HostWindowRegistry& w = r.windows;
  if (w.window_moving || w.ole_drag_active || w.native_drag_source == kClipboardLabel) return true;
  const platform::Hwnd window = r.surfaces.windows.clipboard;
  return window != 0 && lookup_subclassed_window(window);
}

std::uint64_t& state_generation(WindowRegistry& r) { return r.surfaces.clipboard_command_serial; }

void end_fifo_keyboard_session(WindowRegistry& r) { call(r.surfaces.keyboard.reset_fifo_keyboard_session); }

void reset_context_menu_queue(WindowRegistry& r) {
  reset_context_menu_keyboard_queue(r.windows.context_menu_keyboard);
  call(r.surfaces.keyboard.reset_context_menu_keyboard_queue);
}

bool finish_popup_session(WindowRegistry& r, std::uint64_t id, SteadyTime now) {
  ToastState& toast = r.surfaces.toast;
  CopyToastState copy{toast_shown(r), toast.toast_hovered,
                      toast.toast_duration_ms ? std::optional<std::int32_t>(static_cast<std::int32_t>(
                                                    std::min<std::uint32_t>(*toast.toast_duration_ms, INT32_MAX)))
                                              : std::nullopt,
                      toast.toast_deadline};
  const PopupKeyboardResets resets{
      [&r](std::uint64_t) { end_fifo_keyboard_session(r); },
      [&r](std::uint64_t popup_id) {
        if (r.windows.context_menu_keyboard.bound_to(popup_id)) reset_context_menu_queue(r);
      },
  };
  // The sequential paste's keyboard session is bound to a popup only through
  // the queue's keyboard-session owner.
  const bool fifo_bound = r.surfaces.keyboard_session_owner && r.surfaces.keyboard_session_owner->second == id;
  const PopupKeyboardResets bound_resets{fifo_bound ? resets.reset_fifo_session : nullptr,
                                         resets.reset_context_menu_queue};
  if (!note_surface_hidden(r.surfaces.popup, copy, id, now, bound_resets)) return false;
  if (r.surfaces.popup.owner == kCopyToastLabel && copy.visible) toast.toast_deadline = copy.dismiss_deadline;
  return true;
}

void post_window_command(WindowRegistry& r, SurfaceCommand command, bool wake, SteadyTime now) {
  const std::string_view leaving = leaving_surface(command.code);
  if (!leaving.empty()) {
    if (r.surfaces.popup.open && r.surfaces.popup.owner == leaving) {
      const std::uint64_t id = r.surfaces.popup.id;
      finish_popup_session(r, id, now);
      r.surfaces.queue.push_back({std::nullopt, SurfaceCommand::popup_session_ended(id)});
    }
    if (r.windows.native_drag_source == leaving) r.windows.native_drag_source.reset();
  }
  post_surface_command(r.surfaces, std::move(command), wake, now);
}

void renew_input_session(WindowRegistry& r, SteadyTime now) { renew_command_instance_id(r.surfaces, now); }

void drop_key_commands(WindowRegistry& r) { drop_pending_clipboard_keys(r.surfaces); }

void invalidate_focus_commands(WindowRegistry& r, std::string_view label) {
  bump_surface_show_count(r.surfaces, label);
}

void invalidate_show_commands(WindowRegistry& r, std::string_view label) {
  command_queue_reset_surface(r.surfaces, label);
}

}  // namespace vantrell
