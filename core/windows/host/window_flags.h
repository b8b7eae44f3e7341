#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/host/host.h"
#include "core/windows/host/host_window_registry.h"
#include "platform/desktop_types.h"

// Short reads and writes of the window registry, each under one hold of the
// host lock: window-flag queries, the history view's reports, and the
// rectangles of the overlay, the toast and the super menu.
namespace vantrell {

// Whether the state that a query code names holds (the code of the surface
// command that establishes it); codes without a state always hold.
bool window_flag_holds(const WindowRegistry& r, std::uint8_t code);

bool query_window_flag(const Host& host, std::uint8_t code);
bool window_takes_focus(const Host& host);
bool is_no_focus_shown(const Host& host);
// Once per change of the no-focus facts: whether the window is shown without
// activation; none when nothing changed since the last call.
std::optional<bool> take_no_focus_change(const Host& host);
bool clipboard_window_is_front(const Host& host);
// The window holds focus and is shown ("main", "panel"; a panel shown
// without activation does not count).
bool host_window_kind_visible(const Host& host, std::string_view label);
std::uint8_t clipboard_input_state(const Host& host);

void set_history_query_active(const Host& host, bool active);
void set_history_view_attached(const Host& host, bool attached);
void report_view_layers(const Host& host, bool modal, bool overlay);
void clear_edge_hidden(const Host& host);

// A new super-menu window resets the menu's keyboard session and drops its
// armed ticket.
void set_super_menu_window(const Host& host, platform::Hwnd window);
std::optional<WindowBox> super_menu_rect(const Host& host);
std::optional<WindowBox> quick_paste_overlay_rect(const Host& host);
// The overlay's rectangle, else its window's rectangle when a window is
// recorded.
std::optional<WindowBox> quick_paste_overlay_bounds(const Host& host);
std::optional<WindowBox> copy_toast_rect(const Host& host);

}  // namespace vantrell
