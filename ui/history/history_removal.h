#pragma once

#include <set>
#include <string>
#include <vector>

#include "ui/history/view.h"

// Taking deleted items out of the history view: the view's own delete (one
// host request per item) and the core's removal notices both end in
// `remove_history_rows`, which keeps the scroll position on the same
// content, the focus and selection where they survive, and the measured
// heights of the remaining rows; when the loaded rows cannot be trimmed
// with certainty, it queries the page again.
namespace vantrell::ui {

inline constexpr std::size_t kRemovedIdMemory = 512;

// `allow_local`: the removal comes from the view's own delete.
void remove_history_rows(ClipboardPreview& view, const std::set<std::string>& ids, bool allow_local,
                         Context<ClipboardPreview>& cx);

// Deletes the items one request each; ids already being deleted (and empty
// ids) are not sent again.
void delete_history_items(ClipboardPreview& view, const std::vector<std::string>& ids, Context<ClipboardPreview>& cx);

// A new list generation: row listeners of earlier frames stop acting, the
// scrollbar forgets its interaction.
void reset_history_list_state(ClipboardPreview& view);

}  // namespace vantrell::ui
