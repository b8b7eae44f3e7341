#pragma once

#include <memory>

#include "ui/native/native_thread_state.h"
#include "ui/native/surface_host.h"

// Native owners that check the core host's window state.
namespace vantrell::ui {

using SurfaceHostRef = std::shared_ptr<SurfaceHost>;

// Holds while the popup session is the current one.
NativeOwner popup_session_owner(SurfaceHostRef host, std::uint64_t session, NativeOwner parent);
// Holds while the host's clipboard surface pair is the captured one and the
// clipboard window is in front.
NativeOwner clipboard_surface_owner(SurfaceHostRef host, SurfaceWindowPair pair, NativeOwner parent);
NativeOwner main_window_owner(SurfaceHostRef host, Hwnd window, NativeOwner parent);
NativeOwner no_activate_owner(SurfaceHostRef host, bool value, NativeOwner parent);
NativeOwner popup_front_owner(SurfaceHostRef host, std::uint64_t session, NativeOwner parent);
// Holds while a surface command still applies; the host's admission check
// is asked once, at the first evaluation.
NativeOwner surface_command_owner(SurfaceHostRef host, SurfaceCommand command);

// Install an owner as current and return the previous one.
NativeOwner push_no_activate_owner(SurfaceHostRef host, bool value);
NativeOwner push_window_event_owner(SurfaceHostRef host, SurfaceCommand command);

}  // namespace vantrell::ui
