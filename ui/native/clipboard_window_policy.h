#pragma once

#include <optional>

#include "ui/native/native_thread_state.h"
#include "ui/native/native_window.h"

// The two native steps that give the clipboard (history) window its move and
// resize policy and its size.
namespace vantrell::ui {

// Validates the client size, records the minimum client height when the
// height is fixed (removes it otherwise), makes the window resizable exactly
// when the height is not fixed, then places it.
NativeResult apply_clipboard_placement(Hwnd window, double client_width, double client_height,
                                       std::optional<ScreenPosition> position, bool fixed_height);

// Creates the window's move style entry (once) and adds it to the clipboard
// resize set. English texts only.
NativeResult register_clipboard_window_policy(Hwnd window);

}  // namespace vantrell::ui
