#pragma once

#include <cstdint>
#include <string_view>

#include "core/host/host.h"
#include "core/paste/host/surface_window_registry.h"
#include "platform/desktop_types.h"

// What the UI windows report to the registry: their handles, activation,
// the pointer over the history window, and whether the desktop UI is
// attached.
namespace vantrell {

// A new history window handle ends the keyboard sessions bound to the old
// one.
void set_clipboard_window_handle(const Host& host, platform::Hwnd window);

// The UI's activation report of the history window: going inactive renews
// the input session and drops its focus and key commands.
void ui_window_activation_changed(const Host& host, bool active);

// The activation of the history window as of one showing (`show_generation`
// of that showing); a report from an older showing or another handle is
// ignored. Going inactive asks the hide policy.
void report_window_activation(const Host& host, platform::Hwnd window, std::uint64_t show_generation, bool active);

// The pointer entered or left the history window; entering brings a tucked
// window back.
void report_pointer_over(const Host& host, bool over);

void report_panel_activation(const Host& host, bool active);

// The desktop UI's root window started (true) or went away (false, which
// also resets the keyboard sessions).
void set_surface_visible_flag(const Host& host, bool attached);

}  // namespace vantrell
