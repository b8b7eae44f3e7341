#pragma once

#include <string>
#include <string_view>

#include "ui/history/view.h"

// The pointer side of the history list: a click on a row (selection with
// Ctrl and Shift, then paste or copy by the list's execute mode), presses
// on the list, and the window's toolbar commands.
namespace vantrell::ui {

enum class RowClickAction { None, Paste, Copy };

// "clipListExecuteMode": 1 when missing or not a non-negative integer.
std::int64_t clip_list_execute_mode(const json::Value& clip_config);
// What a click of `click_count` does in execute mode `mode`: 1 pastes on
// the first click, 2 copies on the first and pastes on the second, 3 pastes
// on the second; other modes and counts above 2 do nothing.
RowClickAction row_click_action(std::int64_t mode, int click_count);

// A click on row `index` (id `id`, rendered in list generation
// `generation`).
void on_history_row_click(ClipboardPreview& view, const ClickEvent& event, std::size_t index, const std::string& id,
                          std::uint64_t generation, Window& window, Context<ClipboardPreview>& cx);

// A left press on the list: keyboard focus to the list (the paste-queue
// preview closes).
void focus_history_list(ClipboardPreview& view, Window& window, Context<ClipboardPreview>& cx);

// The toolbar buttons "collapse", "pin", "pause" and "filter".
void run_toolbar_command(ClipboardPreview& view, std::string_view command, Window& window,
                         Context<ClipboardPreview>& cx);

// Refreshes whether the outside pin tools can be used
// ("clip.pinOverlay.status.get"); live host only, no redraw.
void probe_pin_tools(ClipboardPreview& view, Context<ClipboardPreview>& cx);

}  // namespace vantrell::ui
