#pragma once

#include <cstdint>
#include <string_view>

#include "core/base/error.h"
#include "core/host/host.h"
#include "core/paste/host/surface_clipboard_ops.h"
#include "core/surfaces/surface_session_ticket.h"
#include "core/windows/host/host_window_registry.h"
#include "platform/desktop_types.h"

// The tickets the super menu's requests carry, and their checks: a ticket
// that no longer matches the host's current menu surface is refused, always
// with the one text "Menu session has ended.".
namespace vantrell {

inline constexpr std::string_view kMenuSessionEndedMessage = "Menu session has ended.";
inline constexpr std::string_view kSessionNotFoundMessage = "Session not found";

// A ticket for the menu session, without keyboard binding. With
// `require_input` the session's target window must pass the paste-target
// verification.
Result<SurfaceSessionTicket> issue_menu_ticket(const Host& host, std::string_view session_id,
                                               std::uint32_t generation, platform::Hwnd owner_window,
                                               bool require_input);

// Success while the ticket's menu session is the host's current one (and,
// for a bound ticket, while its keyboard binding holds). A bound ticket
// checked after the foreground moved resets the keyboard session, whatever
// the answer.
Status check_menu_session(const Host& host, const SurfaceSessionTicket& ticket);
bool menu_ticket_accepted(const Host& host, const SurfaceSessionTicket& ticket);
// Whether the session is still current, leaving any keyboard binding aside.
bool is_menu_session_request_live(const Host& host, const SurfaceSessionTicket& ticket);
// The check, then an input target on the ticket.
Status require_menu_input_target(const Host& host, const SurfaceSessionTicket& ticket);

enum class MenuGuardCheck : std::uint8_t { Live, InputTarget };

// A check that long operations carry to other threads and call between
// steps; it keeps a copy of the ticket and of the host handle.
SurfaceRequestCheck menu_session_guard(const Host& host, const SurfaceSessionTicket& ticket,
                                       MenuGuardCheck behaviour);

// Another surface owns the keyboard: an OLE drag, an incoming drag, a popup
// session, a quick-paste session. Under the host lock.
bool other_surface_owns_keyboard(HostState& state, const WindowRegistry& r);

// The comparison of a ticket with the host state, under the host lock, with
// the session's target window as the menu registry holds it.
bool compare_menu_ticket(HostState& state, const WindowRegistry& r, const SurfaceSessionTicket& ticket,
                         const std::optional<platform::Hwnd>& registry_target);

}  // namespace vantrell
