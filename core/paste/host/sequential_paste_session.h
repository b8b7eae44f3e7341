#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/clock.h"
#include "core/host/host.h"
#include "core/json/json_value.h"
#include "core/paste/host/paste_session_state.h"
#include "core/records/clip_record.h"

// The sequential paste session: arming it over a list of item ids, moving
// on after each paste of the next item, dropping items that left the
// history, its status object and its toasts. Ending it with a reason lives
// beside it (sequential_paste_cancel.h).
namespace vantrell {

// The configured idle limit in seconds, kept within 10..600.
std::int32_t fifo_idle_limit_seconds(std::int32_t session_idle_seconds);

// The one-line summary of a history item: its summary, display text or
// title, the first not empty on one line; none when all are empty.
std::optional<std::string> fifo_item_summary(const Host& host, const ClipRecord& record);

// Replaces any running session with one over `ids` (no check that they
// exist), shows the next-item toast and returns the new generation.
std::uint64_t arm_fifo_session(const Host& host, std::vector<std::string> ids);
// The same under the host lock, without the toast; the new generation.
std::uint64_t arm_fifo_session_locked(HostState& state, SequentialPasteState& session,
                                      std::vector<std::string> ids, SteadyTime now);

// After a paste made from the queue: drops the first id when it is
// `pasted_id` and the session is still `generation`, then shows the
// next-item toast, or the completed toast when none is left.
void advance_fifo_session(const Host& host, std::string_view pasted_id, std::uint64_t generation);

// Drops the ids whose items left the history; a session left empty ends as
// completed. A store failure other than a missing item leaves it unchanged.
void prune_fifo_session(const Host& host);

// Prunes, then the status object: armed, ids, remainingIds, remainingCount,
// totalCount, nextId, nextSummary.
json::Value fifo_status(const Host& host);

void show_fifo_next_toast(const Host& host);
void show_fifo_completed_toast(const Host& host);

// The idle rule the periodic input tick applies: a session without
// activity for the idle limit is cancelled ("timeout"); whether it was.
bool cancel_fifo_if_idle(const Host& host);

}  // namespace vantrell
