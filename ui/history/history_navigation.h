#pragma once

#include "ui/history/history_keyboard.h"
#include "ui/history/view.h"

// The list keys applied to the history view: the window's own bindings and
// the keys the host forwards while the window has no keyboard focus.
namespace vantrell::ui {

// Moves the selection (or the category tab for Left and Right) unless the
// list is blocked; focuses the list in `window` when one is given.
void apply_history_navigation_key(ClipboardPreview& view, HistoryNavKey key, bool shift, Context<ClipboardPreview>& cx,
                                  Window* window = nullptr);

// The move mode of a key the key-down listener handles itself: "left" 0,
// "right" 1, a space or "space" 6; None for every other key.
HistoryNavKey history_key_mode(std::string_view key);

// The tab after (forward) or before the current one, wrapping; a current
// key that is no tab counts as the first going forward and gives the last
// going backward. None without tabs.
std::optional<std::string> step_category_tab(const std::vector<CategoryTab>& tabs, std::string_view current,
                                             bool forward);

}  // namespace vantrell::ui
