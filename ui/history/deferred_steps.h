#pragma once

#include <string>

#include "ui/history/view.h"

// Steps of the history view that run later: the notice that clears itself
// after 2.5 s, and the re-measurement of rows whose content changed size,
// gathered into one flush at the next frame.
namespace vantrell::ui {

inline constexpr Nanos kHistoryNoticeLifetime = std::chrono::milliseconds(2500);

// Shows `text` as the window's notice; a later notice replaces it and its
// timer.
void show_history_notice(ClipboardPreview& view, std::string text, Context<ClipboardPreview>& cx);

// Marks the row of `id` for measuring again and arranges one flush at the
// window's next frame (or after the current update when the window is gone).
void remeasure_history_row(ClipboardPreview& view, std::string id, Window* window, Context<ClipboardPreview>& cx);
// The flush: measures the marked rows again, keeping the scroll position.
void remeasure_marked_rows(ClipboardPreview& view, Context<ClipboardPreview>& cx);

}  // namespace vantrell::ui
