#pragma once

#include <optional>
#include <string_view>

#include "core/base/clock.h"
#include "core/base/error.h"
#include "core/host/host.h"
#include "core/host/host_registrations.h"
#include "core/json/json_value.h"

// Clearing the history with a few seconds to undo: a clear only hides the
// items it names and answers with an id and a deadline; a cancel brings them
// back; once the deadline has passed the maintenance pass deletes them. A
// pending clear lives in memory only: ending the program first deletes
// nothing.
namespace vantrell {

inline constexpr std::int32_t kClearUndoMs = 5000;

// `mode` is "all" or "nonTop" (unpinned items only).
Result<json::Value> start_history_clear(const Host& host, std::string_view mode);
// "Operation failed." unless a clear is pending and `clearId` is empty or
// names it.
Result<json::Value> cancel_history_clear(const Host& host, const json::Value& params);
// The pending clear, or null.
json::Value pending_history_clear(const Host& host);

// Deletes the items of a clear whose deadline has passed; whether one was
// committed. A failed deletion keeps every item and shows an error toast.
bool commit_due_pending_clear(const Host& host);
// Time left until the pending clear is due; nothing when none is pending.
std::optional<Nanos> pending_clear_delay(const Host& host);

// Adds "clip.items.clear.all", "clip.items.clear.nonTop",
// "clip.items.clear.cancel" and "clip.items.clear.pending.get".
void register_history_clear_requests(HostRegistrations& registrations);

}  // namespace vantrell
