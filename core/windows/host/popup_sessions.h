#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/host/host.h"
#include "core/windows/host/host_window_registry.h"
#include "platform/desktop_types.h"

// Popup sessions: at most one small popup (a context menu, the favourite-save
// popup) that belongs to one shown host window. The UI chooses the session
// id and names it in every operation; a stale id changes nothing and answers
// false.
namespace vantrell {

// The foreground window, or in headless mode the last one the foreground
// tracker noted. Called without the host lock.
platform::Hwnd current_foreground_window(const Host& host);

// Opens a session owned by a shown window that can carry a popup ("clipboard"
// also needs to be unfolded and not tucked); ends an open one first.
bool begin_popup_session(const Host& host, std::uint64_t session_id, std::string_view owner);
bool is_popup_session_current(const Host& host, std::uint64_t session_id);
bool set_popup_session_window(const Host& host, std::uint64_t session_id, platform::Hwnd popup_window);
// Records the anchor (screen rectangle of the element that opened the popup)
// or, with none, clears it. A rectangle with no area, one whose right or
// bottom edge overflows, or an owner without a window is refused.
bool set_popup_session_anchor(const Host& host, std::uint64_t session_id, std::optional<WindowBox> anchor);
bool set_popup_session_keyboard_released(const Host& host, std::uint64_t session_id, bool released);
// Escape closed the popup: the input routing treats it as a block.
bool note_popup_escape(const Host& host, std::uint64_t session_id);
// Gives the keyboard back to the history window while its popup stays open.
bool refocus_popup_owner(const Host& host, std::uint64_t session_id);
bool end_popup_session(const Host& host, std::uint64_t session_id);
// Whether a screen point lies on the popup or on its anchor (and the anchor
// is not covered by another window there).
bool popup_session_contains_point(const Host& host, std::uint64_t session_id, std::int32_t x, std::int32_t y);

// The same with the lock held, for the other window operations.
bool begin_popup_session_locked(WindowRegistry& r, std::uint64_t session_id, std::string_view owner,
                                platform::Hwnd foreground, std::uint64_t activation, SteadyTime now);

}  // namespace vantrell
