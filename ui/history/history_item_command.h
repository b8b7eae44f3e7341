#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/surfaces/surface_session_ticket.h"
#include "ui/history/view.h"

// The row operations of the history view (paste, copy, pin, delete) and the
// history action task they share with the menu commands: what the user
// chose is captured on the UI thread, the host call runs on the background
// executor, and the result reaches the view only while nothing has moved
// on since the start (query, list, operation counter, error line).
namespace vantrell::ui {

inline constexpr std::string_view kUnknownOperation = "Unknown operation";

// The multi-selection, or the current row alone when it is empty.
std::vector<std::string> selected_history_ids(const ClipboardPreview& view);
// Row `index` becomes the current row, the selection and the anchor; an
// index beyond the rows changes nothing.
void select_history_row(ClipboardPreview& view, std::size_t index);

// An operation may start now: no overlay or panel, not exiting, the live
// host, a current row among the loaded ones, no composition and no query in
// flight.
bool history_operation_allowed(const ClipboardPreview& view, const App& app);

// "paste", "copy", "pin" or "delete" on the selection. `ticket` is the
// binding of a key the host forwarded; none for the window's own keys and
// clicks.
void run_selected_item_command(ClipboardPreview& view, std::string_view name,
                               const std::optional<SurfaceSessionTicket>& ticket, Context<ClipboardPreview>& cx);

// One history action: `call` runs on the background executor with the
// host; on success the error line clears and, with `requery`, the search
// runs again 70 ms later; a failure becomes the error line.
struct HistoryAction {
  std::function<Result<json::Value>(HistoryHost&)> call;
  bool requery = false;
};
void run_history_action(ClipboardPreview& view, HistoryAction action, Context<ClipboardPreview>& cx);

// The host calls of the row operations, for the background executor.
// "pin": each id toggled in order until the first failure; {"ok": true}
// when all succeed.
Result<json::Value> toggle_pins(HistoryHost& host, const std::vector<std::string>& ids);

}  // namespace vantrell::ui
