#include "core/surfaces/host/menu_keyboard_protocol.h"

#include <string>
#include <utility>

#include "core/input/active_window.h"
#include "core/input/input_state.h"
#include "core/paste/host/paste_executors.h"
#include "core/surfaces/host/menu_session_checks.h"
#include "core/surfaces/host/native_surface_state.h"
#include "core/windows/host/popup_sessions.h"

namespace vantrell {

namespace {

std::unexpected<Error> ended() { return fail(Error::other(std::string(kMenuSessionEndedMessage))); }

bool same_session(const SurfaceSessionTicket& a, const SurfaceSessionTicket& b) {
  return a.session_id == b.session_id && a.generation == b.generation && a.owner_window == b.owner_window;
}

bool routing_missed(HostState& state) {
  const auto* input = state.parts.find<InputState>();
  return input != nullptr && input->shared->resync_requested.load();
}

std::uint64_t drag_sequence(HostState& state) {
  const NativeSurfaceState* part = native_surface_state(state);
  return part != nullptr ? part->incoming_drag_sequence : 0;
}

// Under the host lock, with the ticket's own target as the registry's.
bool compare_locked(HostState& state, const WindowRegistry& r, const SurfaceSessionTicket& ticket) {
  return compare_menu_ticket(state, r, ticket, ticket.target_window);
}

template <class F>
Status with_locked(const Host& host, F&& f) {
  auto state = lock_host_state(*host.shared);
  auto r = window_registry(*state);
  if (!r) return ended();
  return f(*state, *r);
}

void bind_now(MenuKeyboardSession& keys, const SurfaceSessionTicket& ticket, const MenuKeyMode& mode,
              platform::Hwnd foreground, std::uint64_t epoch, std::uint64_t drag) {
  keys.armed = ticket;
  keys.drag_sequence = drag;
  keys.bound = ticket;
  keys.mode = mode;
  keys.bound_foreground_window = foreground;
  keys.bound_epoch = epoch;
}

}  // namespace

Status arm_menu_keyboard(const Host& host, const SurfaceSessionTicket& ticket) {
  VANTRELL_TRY(check_menu_session(host, ticket));
  return with_locked(host, [&](HostState& state, WindowRegistry& r) -> Status {
    if (!compare_locked(state, r, ticket)) return ended();
    MenuKeyboardSession& keys = r.windows.menu_keyboard;
    if (!keys.armed || !same_session(*keys.armed, ticket) || keys.bound) {
      reset_menu_keyboard_session(keys);
      keys.armed = ticket;
    }
    keys.active = true;
    return {};
  });
}

Status prepare_menu_keyboard_binding(const Host& host, const SurfaceSessionTicket& ticket) {
  if (ticket.keyboard_binding) return ended();
  VANTRELL_TRY(arm_menu_keyboard(host, ticket));
  if (!ticket.input_target) return fail(Error::other(std::string(kNoInputTargetMessage)));
  const PasteTarget target{ticket.input_target->window, ticket.input_target->process_id};
  const DesktopIo io = host_desktop_io(host);
  const platform::Hwnd before = current_foreground_window(host);
  if (!io.headless() && before != target.window && before != ticket.owner_window) {
    return fail(Error::other(std::string(kTargetSwitchedMessage)));
  }
  VANTRELL_TRY(check_menu_session(host, ticket));
  VANTRELL_TRY(verify_foreground_target(io, target));
  const platform::Hwnd foreground = current_foreground_window(host);
  const std::uint64_t epoch = activation_epoch();
  return with_locked(host, [&](HostState& state, WindowRegistry& r) -> Status {
    MenuKeyboardSession& keys = r.windows.menu_keyboard;
    if (!compare_locked(state, r, ticket) || foreground != target.window || !keys.armed ||
        !same_session(*keys.armed, ticket) || keys.bound) {
      return ended();
    }
    keys.pending_binding = PendingMenuBinding{keys.generation, target.window, epoch, drag_sequence(state)};
    return {};
  });
}

Status complete_menu_keyboard_binding(const Host& host, const SurfaceSessionTicket& ticket, const MenuKeyMode& mode) {
  if (ticket.keyboard_binding) return ended();
  VANTRELL_TRY(check_menu_session(host, ticket));
  const platform::Hwnd foreground = current_foreground_window(host);
  const std::uint64_t epoch = activation_epoch();
  return with_locked(host, [&](HostState& state, WindowRegistry& r) -> Status {
    if (!compare_locked(state, r, ticket)) return ended();
    MenuKeyboardSession& keys = r.windows.menu_keyboard;
    if (other_surface_owns_keyboard(state, r)) {
      keys.pending_binding.reset();
      return ended();
    }
    const std::optional<PendingMenuBinding> pending = std::exchange(keys.pending_binding, std::nullopt);
    const std::uint64_t drag = drag_sequence(state);
    if (!pending || pending->keyboard_generation != keys.generation || pending->window != foreground ||
        keys.bound || pending->drag_sequence != drag || pending->activation_epoch != epoch || !keys.armed ||
        !same_session(*keys.armed, ticket)) {
      return ended();
    }
    reset_menu_keyboard_session(keys);
    const SurfaceSessionTicket armed = *keys.armed;
    bind_now(keys, ticket, mode, foreground, epoch, drag);
    keys.armed = armed;
    return {};
  });
}

Status bind_menu_keyboard(const Host& host, const SurfaceSessionTicket& ticket, const MenuKeyMode& mode) {
  const platform::Hwnd foreground = current_foreground_window(host);
  VANTRELL_TRY(check_menu_session(host, ticket));
  if (foreground == 0) return ended();
  if (ticket.target_window && foreground != *ticket.target_window && foreground != ticket.owner_window) {
    return ended();
  }
  const std::uint64_t epoch = activation_epoch();
  return with_locked(host, [&](HostState& state, WindowRegistry& r) -> Status {
    if (!compare_locked(state, r, ticket) || other_surface_owns_keyboard(state, r)) return ended();
    MenuKeyboardSession& keys = r.windows.menu_keyboard;
    const std::uint64_t drag = drag_sequence(state);
    if (keys.bound && keys.drag_sequence != drag) reset_menu_keyboard_session(keys);
    if (keys.armed && !same_session(*keys.armed, ticket)) {
      clear_menu_keyboard_session(keys);
    } else if (keys.armed) {
      expire_stale_menu_binding(keys, foreground, epoch);
      if (!keys.bound) return ended();
      if (keys.mode == mode) return {};
      reset_menu_keyboard_session(keys);
    }
    bind_now(keys, ticket, mode, foreground, epoch, drag);
    return {};
  });
}

bool is_menu_key_event_deliverable(const Host& host, const MenuKeyEvent& event, platform::Hwnd foreground) {
  {
    auto state = lock_host_state(*host.shared);
    if (routing_missed(*state)) return false;
  }
  const bool accepted = menu_ticket_accepted(host, event.ticket);
  const std::uint64_t epoch = activation_epoch();
  auto state = lock_host_state(*host.shared);
  auto r = window_registry(*state);
  if (!r || routing_missed(*state) || !event.ticket.keyboard_binding) return false;
  MenuKeyboardSession& keys = r->windows.menu_keyboard;
  const MenuKeyboardBinding& binding = *event.ticket.keyboard_binding;
  const NativeSurfaceState* part = native_surface_state(*state);
  const bool blocked = !r->windows.native_ui_attached || r->windows.ole_drag_active ||
                       (part != nullptr && part->incoming_drag_target) || r->surfaces.popup.open;
  expire_stale_menu_binding(keys, foreground, epoch);
  if (blocked || !accepted || other_surface_owns_keyboard(*state, *r)) {
    if (binding.keyboard_generation == keys.generation) reset_menu_keyboard_session(keys);
    return false;
  }
  return binding.keyboard_generation == keys.generation && binding.foreground_window == foreground && keys.bound &&
         foreground == keys.bound_foreground_window && epoch == keys.bound_epoch && binding.mode == keys.mode &&
         event.ticket.session_id == keys.bound->session_id && event.ticket.generation == keys.bound->generation &&
         event.ticket.owner_window == keys.bound->owner_window;
}

std::optional<MenuKeyEvent> next_menu_key_event(const Host& host) {
  const platform::Hwnd foreground = current_foreground_window(host);
  while (true) {
    std::optional<MenuKeyEvent> event;
    {
      auto state = lock_host_state(*host.shared);
      auto r = window_registry(*state);
      if (!r) return std::nullopt;
      MenuKeyboardSession& keys = r->windows.menu_keyboard;
      expire_stale_menu_binding(keys, foreground, activation_epoch());
      if (keys.queue.empty()) return std::nullopt;
      event = std::move(keys.queue.front());
      keys.queue.pop_front();
    }
    if (is_menu_key_event_deliverable(host, *event, foreground)) return event;
  }
}

void capture_menu_pending_input_target(MenuKeyboardSession& session, const std::optional<std::string>& current_id,
                                       std::uint32_t generation, platform::Hwnd super_menu_window,
                                       std::uint64_t epoch) {
  const std::optional<SurfaceSessionTicket>& armed = session.armed;
  if (!armed || !current_id || !session.active || session.bound || armed->keyboard_binding ||
      armed->generation != generation || armed->session_id != *current_id ||
      armed->owner_window != super_menu_window || !armed->input_target) {
    clear_menu_keyboard_session(session);
    return;
  }
  PendingInputTarget captured{*armed, epoch, generation + 1};
  clear_menu_keyboard_session(session);
  session.pending_input_target = std::move(captured);
}

Result<PasteTarget> take_menu_input_target(const Host& host, const SurfaceSessionTicket& ticket, bool consume) {
  if (ticket.keyboard_binding || ticket.host_identity != host_identity(host) || !ticket.input_target) return ended();
  const PasteTarget target{ticket.input_target->window, ticket.input_target->process_id};
  const DesktopIo io = host_desktop_io(host);
  if (!io.headless()) VANTRELL_TRY(verify_target_alive(io, target));
  const platform::Hwnd foreground = current_foreground_window(host);
  const std::uint64_t epoch = activation_epoch();
  auto state = lock_host_state(*host.shared);
  auto r = window_registry(*state);
  NativeSurfaceState* part = native_surface_state(*state);
  if (!r || part == nullptr || !part->menus) return ended();
  const SuperMenuFacts menu = part->menus->super_menu(*state);
  MenuKeyboardSession& keys = r->windows.menu_keyboard;
  const std::optional<PendingInputTarget>& pending = keys.pending_input_target;
  if (menu.open || menu.opening || menu.current_session_id || foreground != ticket.owner_window ||
      ticket.owner_window == 0 || ticket.owner_window != r->surfaces.windows.super_menu || !pending ||
      pending->generation != menu.generation || pending->activation_epoch != epoch ||
      pending->ticket.host_identity != ticket.host_identity || pending->ticket.owner_window != ticket.owner_window ||
      pending->ticket.target_window != ticket.target_window || pending->ticket.input_target != ticket.input_target ||
      pending->ticket.session_id != ticket.session_id || pending->ticket.generation != ticket.generation) {
    return ended();
  }
  if (consume) keys.pending_input_target.reset();
  return target;
}

Status restore_menu_input_target(const Host& host, const SurfaceSessionTicket& ticket) {
  VANTRELL_TRY(take_menu_input_target(host, ticket, false));
  Host held = clone_host_handle(host);
  return run_native_input_job(host, [held = std::move(held), ticket]() -> Status {
    VANTRELL_ASSIGN_OR_RETURN(const PasteTarget target, take_menu_input_target(held, ticket, true));
    const DesktopIo io = host_desktop_io(held);
    if (io.headless()) return {};
    return activate_paste_target(io, target);
  });
}

}  // namespace vantrell
