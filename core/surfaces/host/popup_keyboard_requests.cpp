#include "core/surfaces/host/popup_keyboard_requests.h"

#include "core/input/active_window.h"
#include "core/input/hooks.h"
#include "core/input/input_state.h"
#include "core/surfaces/host/keyboard_readiness.h"
#include "core/surfaces/host/native_surface_state.h"
#include "core/windows/host/popup_sessions.h"

namespace vantrell {

namespace {

// The host lock after input routing caught up with the hook; the registry
// and the surfaces' part, or nothing when the host lacks them.
template <class F>
auto with_sessions(const Host& host, F&& f) -> decltype(f(std::declval<HostState&>(), std::declval<WindowRegistry&>(),
                                                           std::declval<NativeSurfaceState&>())) {
  (void)apply_pending_input_resync(host);
  auto state = lock_host_state(*host.shared);
  auto r = window_registry(*state);
  NativeSurfaceState* part = native_surface_state(*state);
  using Answer = decltype(f(*state, *r, *part));
  if (!r || part == nullptr) return Answer{};
  return f(*state, *r, *part);
}

bool routing_missed(HostState& state) {
  const auto* input = state.parts.find<InputState>();
  return input != nullptr && input->shared->resync_requested.load();
}

}  // namespace

bool file_line_ready(HostState& state) {
  auto r = window_registry(state);
  NativeSurfaceState* part = native_surface_state(state);
  if (!r || part == nullptr || !part->file_line_source) return false;
  const FileLineSource& source = *part->file_line_source;
  return state.clipboard_visible && source.file_line_shown(state) && !r->windows.ole_drag_active &&
         !r->windows.native_drag_source && !part->drop_session_open && !r->surfaces.is_clipboard_editing &&
         !r->windows.focused_window && !r->surfaces.popup.open && !source.reopen_display_active(state) &&
         !source.file_browser_navigating(state) && !(panel_shown(*r) && r->windows.panel_has_keyboard);
}

bool begin_context_menu_keyboard_session(const Host& host, std::uint64_t session_id, platform::Hwnd window,
                                         std::uint64_t instance, std::uint64_t revision) {
  const platform::Hwnd foreground = current_foreground_window(host);
  const std::uint64_t epoch = activation_epoch();
  return with_sessions(host, [&](HostState& state, WindowRegistry& r, NativeSurfaceState&) {
    return begin_context_menu_keyboard(r.windows.context_menu_keyboard, context_menu_facts(state, r, foreground, epoch),
                                       session_id, window, instance, revision);
  });
}

void end_context_menu_keyboard_session(const Host& host, std::uint64_t session_id) {
  auto state = lock_host_state(*host.shared);
  if (auto r = window_registry(*state)) end_context_menu_keyboard(r->windows.context_menu_keyboard, session_id);
}

std::vector<ContextMenuKeyEvent> drain_context_menu_keyboard(const Host& host, std::uint64_t session_id) {
  const platform::Hwnd foreground = current_foreground_window(host);
  const std::uint64_t epoch = activation_epoch();
  return with_sessions(host, [&](HostState& state, WindowRegistry& r, NativeSurfaceState&) {
    return drain_context_menu_keyboard(r.windows.context_menu_keyboard,
                                       context_menu_facts(state, r, foreground, epoch), session_id);
  });
}

bool context_menu_key_event_is_current(const Host& host, const ContextMenuKeyEvent& event) {
  const platform::Hwnd foreground = current_foreground_window(host);
  const std::uint64_t epoch = activation_epoch();
  return with_sessions(host, [&](HostState& state, WindowRegistry& r, NativeSurfaceState&) {
    return context_menu_key_event_is_current(r.windows.context_menu_keyboard,
                                             context_menu_facts(state, r, foreground, epoch), event);
  });
}

bool bind_file_line_keyboard(const Host& host, platform::Hwnd window, std::uint64_t line_id, bool wants_keys,
                             std::span<const FileLineRect> rects) {
  const platform::Hwnd foreground = current_foreground_window(host);
  const std::uint64_t epoch = activation_epoch();
  return with_sessions(host, [&](HostState& state, WindowRegistry&, NativeSurfaceState& part) {
    return bind_file_line_keyboard(part.file_line_keyboard, file_line_ready(state), foreground, epoch, window,
                                   line_id, wants_keys, rects);
  });
}

void release_file_line_keyboard(const Host& host, std::uint64_t line_id) {
  auto state = lock_host_state(*host.shared);
  if (NativeSurfaceState* part = native_surface_state(*state)) release_file_line_keyboard(part->file_line_keyboard, line_id);
}

std::vector<FileLineKeyEvent> drain_file_line_keyboard(const Host& host, std::uint64_t line_id) {
  const platform::Hwnd foreground = current_foreground_window(host);
  const std::uint64_t epoch = activation_epoch();
  return with_sessions(host, [&](HostState& state, WindowRegistry&, NativeSurfaceState& part) {
    return drain_file_line_keyboard(part.file_line_keyboard, file_line_ready(state), foreground, epoch, line_id);
  });
}

bool file_line_key_event_is_current(const Host& host, const FileLineKeyEvent& event) {
  const platform::Hwnd foreground = current_foreground_window(host);
  const std::uint64_t epoch = activation_epoch();
  auto state = lock_host_state(*host.shared);
  NativeSurfaceState* part = native_surface_state(*state);
  if (part == nullptr) return false;
  return file_line_key_event_is_current(part->file_line_keyboard, file_line_ready(*state), routing_missed(*state),
                                        foreground, epoch, event);
}

}  // namespace vantrell
