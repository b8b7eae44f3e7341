#pragma once

#include "core/host/host.h"
#include "core/surfaces/context_menu_keyboard_session.h"
#include "core/windows/host/host_window_registry.h"
#include "platform/desktop_types.h"

// Whether the history window can hand keys to a popup over it while another
// program keeps the keyboard, and the facts the popup sessions compare.
// Under the host lock.
namespace vantrell {

// Conditions that hold whatever the foreground: the history window visible,
// active, shown, not folded, without fake focus, not editing; no drag or
// drop under way; the panel not holding the keyboard.
bool clipboard_keyboard_blocked(HostState& state, const WindowRegistry& r);

// The full test for a foreground window: the history window itself, or the
// target window while the history window holds the focus.
bool clipboard_keyboard_ready(HostState& state, const WindowRegistry& r, platform::Hwnd foreground);

// The popup session is open, owned by the history window, not released.
bool clipboard_popup_usable(const WindowRegistry& r);

// The facts the context-menu session is compared with.
ContextMenuFacts context_menu_facts(HostState& state, const WindowRegistry& r, platform::Hwnd foreground,
                                    std::uint64_t epoch);

}  // namespace vantrell
