#include "core/surfaces/host/menu_session_checks.h"

#include <memory>
#include <string>
#include <utility>

#include "core/input/active_window.h"
#include "core/paste/host/paste_executors.h"
#include "core/paste/host/quick_paste_state.h"
#include "core/paste/paste_target.h"
#include "core/surfaces/host/native_surface_state.h"
#include "core/windows/host/popup_sessions.h"

namespace vantrell {

namespace {

std::unexpected<Error> ended() { return fail(Error::other(std::string(kMenuSessionEndedMessage))); }

// The session's target window as the registry holds it; none when the
// session is unknown or ended.
std::optional<std::optional<platform::Hwnd>> registry_target(const Host& host, std::string_view session_id) {
  std::shared_ptr<const MenuSessionSource> menus;
  {
    auto state = lock_host_state(*host.shared);
    if (auto* part = native_surface_state(*state)) menus = part->menus;
  }
  if (!menus) return std::nullopt;
  return menus->session_target(session_id);
}

}  // namespace

bool other_surface_owns_keyboard(HostState& state, const WindowRegistry& r) {
  if (r.windows.ole_drag_active || r.surfaces.popup.open) return true;
  if (auto* part = native_surface_state(state); part && part->incoming_drag_target) return true;
  if (auto* quick = quick_paste_state(state); quick && quick->visible) return true;
  return false;
}

bool compare_menu_ticket(HostState& state, const WindowRegistry& r, const SurfaceSessionTicket& ticket,
                         const std::optional<platform::Hwnd>& registry_target) {
  auto* part = native_surface_state(state);
  if (part == nullptr || !part->menus) return false;
  if (ticket.owner_window == 0 || ticket.owner_window != r.surfaces.windows.super_menu) return false;
  if (!r.windows.native_ui_attached) return false;
  const SuperMenuFacts menu = part->menus->super_menu(state);
  if (!menu.open || !menu.current_session_id || *menu.current_session_id != ticket.session_id) return false;
  if (menu.generation != ticket.generation) return false;
  if (registry_target != ticket.target_window) return false;
  if (!ticket.keyboard_binding) return true;
  const MenuKeyboardBinding& binding = *ticket.keyboard_binding;
  const MenuKeyboardSession& keys = r.windows.menu_keyboard;
  if (other_surface_owns_keyboard(state, r)) return false;
  if (part->incoming_drag_sequence != binding.drag_sequence) return false;
  if (keys.generation != binding.keyboard_generation) return false;
  if (!keys.bound || keys.bound_foreground_window != binding.foreground_window) return false;
  return keys.mode == binding.mode;
}

Status check_menu_session(const Host& host, const SurfaceSessionTicket& ticket) {
  if (ticket.host_identity != host_identity(host)) return ended();
  const auto target = registry_target(host, ticket.session_id);
  if (!target) return ended();
  const platform::Hwnd foreground = current_foreground_window(host);
  auto state = lock_host_state(*host.shared);
  auto r = window_registry(*state);
  if (!r) return ended();
  if (ticket.keyboard_binding) expire_stale_menu_binding(r->windows.menu_keyboard, foreground, activation_epoch());
  if (!compare_menu_ticket(*state, *r, ticket, *target)) return ended();
  return {};
}

bool menu_ticket_accepted(const Host& host, const SurfaceSessionTicket& ticket) {
  return check_menu_session(host, ticket).has_value();
}

bool is_menu_session_request_live(const Host& host, const SurfaceSessionTicket& ticket) {
  SurfaceSessionTicket unbound = ticket;
  unbound.keyboard_binding.reset();
  return check_menu_session(host, unbound).has_value();
}

Status require_menu_input_target(const Host& host, const SurfaceSessionTicket& ticket) {
  VANTRELL_TRY(check_menu_session(host, ticket));
  if (!ticket.input_target) return fail(Error::other(std::string(kNoInputTargetMessage)));
  return {};
}

SurfaceRequestCheck menu_session_guard(const Host& host, const SurfaceSessionTicket& ticket,
                                       MenuGuardCheck behaviour) {
  struct Held {
    Host host;
    SurfaceSessionTicket ticket;
  };
  // The check needs none of the handle's hooks; leaving them out keeps a
  // hook that holds guarded jobs from holding itself.
  Host checked = clone_host_handle(host);
  checked.hooks = SideEffectHooks{};
  auto held = std::make_shared<const Held>(Held{std::move(checked), ticket});
  if (behaviour == MenuGuardCheck::InputTarget) {
    return [held]() { return require_menu_input_target(held->host, held->ticket); };
  }
  return [held]() { return check_menu_session(held->host, held->ticket); };
}

Result<SurfaceSessionTicket> issue_menu_ticket(const Host& host, std::string_view session_id,
                                               std::uint32_t generation, platform::Hwnd owner_window,
                                               bool require_input) {
  const auto target = registry_target(host, session_id);
  if (!target) return fail(Error::other(std::string(kSessionNotFoundMessage)));
  std::optional<InputTarget> input;
  if (!*target) {
    if (require_input) return fail(Error::other(std::string(kNoInputTargetMessage)));
  } else {
    auto verified = verify_paste_target(host_desktop_io(host), **target);
    if (verified) {
      input = InputTarget{verified->window, verified->process_id};
    } else if (require_input) {
      return fail(std::move(verified).error());
    }
  }
  SurfaceSessionTicket ticket{input, std::string(session_id), std::nullopt, host_identity(host), owner_window,
                              *target, generation};
  VANTRELL_TRY(check_menu_session(host, ticket));
  if (require_input && !ticket.input_target) return fail(Error::other(std::string(kNoInputTargetMessage)));
  return ticket;
}

}  // namespace vantrell
