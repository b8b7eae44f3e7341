#pragma once

#include <cstdint>

#include "ui/history/view.h"

// Small routines of the history view that its keys, buttons, rows and
// query code share.
namespace vantrell::ui {

// Resets the scrollbar's interaction; live: asks the host to hide the
// window; design preview: closes the window.
void close_history_window(ClipboardPreview& view, Window& window, Context<ClipboardPreview>& cx);

// "setPinned"/"isPinned", "setCollapsed"/"isCollapsed": sends the negation
// of the host state's boolean (true when it is not a boolean) and keeps the
// state record the host answers. Nothing in the design preview.
void toggle_clipboard_window_flag(ClipboardPreview& view, std::string_view command, std::string_view state_key,
                                  Context<ClipboardPreview>& cx);

// Sends the window's chrome state; an error replaces `status_text` and is
// returned.
std::optional<std::string> view_chrome_command(ClipboardPreview& view, Context<ClipboardPreview>& cx);

// A host fact counts only when it is the JSON boolean true.
bool host_fact(const json::Value& state, std::string_view key);

// The list settings of `clip_config` the view keeps ("autoScrollToTop",
// "autoScrollToTopIdleSeconds").
void apply_clip_list_settings(ClipboardPreview& view);
// "clipListSeparatePinnedUi": pinned items as a tab of their own unless it
// is the JSON value false.
bool separate_pinned_ui(const ClipboardPreview& view);

// Clears the selection and scrolls the list to its top.
void reset_selection_state(ClipboardPreview& view, Context<ClipboardPreview>& cx);
// The back-to-top button: scrolls to the first row and clears the selection.
void scroll_history_to_top(ClipboardPreview& view, Context<ClipboardPreview>& cx);

// Movement by the list keys: 0/1 previous/next category tab, 2 previous,
// 3 next, 4 first, 5 last row, 6 grow the selection by the row below it,
// 7 select every row; `extend` grows the multi-selection from the anchor.
void move_history_selection(ClipboardPreview& view, int mode, bool extend, Context<ClipboardPreview>& cx);

// Whether list keys are ignored now (an overlay or panel is open, the view
// is exiting, the search box is composing).
bool list_input_blocked(const ClipboardPreview& view, const App& app);

}  // namespace vantrell::ui

namespace vantrell::ui {

// Width in pixels of `text` laid out as one line at `font_size` in `family`,
// normal weight, with the window's text system.
float layout_row_text(std::string_view text, float font_size, std::string_view family, App& app);

// "Added to LAN send queue" for one item, "Added n items to LAN send queue"
// otherwise (Chinese by `language` 1).
std::string lan_queue_notice_text(std::size_t count, std::uint8_t language);

}  // namespace vantrell::ui
