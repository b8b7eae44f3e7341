#pragma once

#include <chrono>

#include "ui/history/view.h"

// The history window's raw key handling: the capture listener that every
// key passes first (activity stamp, Escape ending an in-app drag) and the
// bubble listener that gives the keys no binding took their meaning, in a
// fixed order: drag, overlays and panels, Tab, Left/Right/Space, Ctrl+A,
// Enter and Escape.
namespace vantrell::ui {

// Row clicks are ignored this long after Escape ended a drag.
inline constexpr Nanos kRowClickGuard = std::chrono::milliseconds(300);

// Ends an in-app drag on Escape; true when one ended (the row clicks are
// then held off for 300 ms).
bool finish_content_drag_on_escape(ClipboardPreview& view, const KeyDownEvent& event, Window& window,
                                   Context<ClipboardPreview>& cx);

// Capture phase, before any element sees the key.
void history_key_capture(ClipboardPreview& view, const KeyDownEvent& event, Window& window,
                         Context<ClipboardPreview>& cx);

// Bubble phase, for keys that no binding took.
void handle_history_key_down(ClipboardPreview& view, const KeyDownEvent& event, Window& window,
                             Context<ClipboardPreview>& cx);

}  // namespace vantrell::ui
