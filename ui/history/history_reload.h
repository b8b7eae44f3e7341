#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ui/history/view.h"

// Applying the first page of a search: stale answers are dropped, errors
// reported, and otherwise the view moves from its old rows to the new ones.
// A repeated query keeps the row under the pointer at its pixel position,
// the selection and the measured heights of unchanged rows; a new query
// starts at the top.
namespace vantrell::ui {

struct HistoryReloadInputs {
  Result<ListResponse> result;
  std::uint64_t generation = 0;
  bool repeat = false;
  std::optional<std::string> error_copy;  // status_text when the search started
  HistoryQueryKey query_key;
  SteadyTime started_at{};
};

void apply_history_reload(ClipboardPreview& view, HistoryReloadInputs inputs, Context<ClipboardPreview>& cx);

// Whether the list is scrolled away from its top (row above 0, or more
// than 4 px into row 0); keeps `return_top_visible` and, when it turns
// false, drops the back-to-top hover state. Redraws on a change.
void update_return_top_flag(ClipboardPreview& view, Context<ClipboardPreview>& cx);
bool list_away_from_top(const ListState& list);

}  // namespace vantrell::ui
