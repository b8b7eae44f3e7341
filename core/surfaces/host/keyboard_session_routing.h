#pragma once

#include <cstdint>

#include "core/host/host.h"
#include "core/host/host_registrations.h"
#include "core/input/hooks.h"
#include "platform/desktop_types.h"

// The hook side of the native surfaces' keyboard sessions: every key event
// the low-level hook routes (with the host lock, which the hook only ever
// tries) is offered to the paste-queue preview, the popup over the history
// window, the file line and the super menu, in that order; a key one of
// them takes is swallowed.
namespace vantrell {

// Under the host lock. Whether the key is swallowed.
bool route_session_keys(HostState& state, const KeyEvent& event, platform::Hwnd foreground, bool repeat);

// A mouse press at a screen point: outside the file line's items it ends
// the file line's session.
void route_session_mouse_press(HostState& state, std::int32_t x, std::int32_t y);

// Input routing caught up after missed key events: the popup's queue is
// reset and its key slots let go.
void reset_session_keys(HostState& state);

// The surfaces' part of the host state, the keyboard resets the surface
// command queue asks for, and the hook's routing of keys to the sessions.
void register_native_surfaces(HostRegistrations& registrations);

}  // namespace vantrell
