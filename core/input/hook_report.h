#pragma once

#include <array>
#include <cstdint>

#include "core/base/clock.h"
#include "core/input/input_state.h"

// When the pass-through counters of the hooks are due for a log report: a
// change is reported at once the first time, later at most every 10 seconds.
namespace vantrell {

// The tracked values: the busy counters, the resync counters and the missed
// inputs since the record was made.
using HookReportValues = std::array<std::uint64_t, 9>;

// Never waits: a held guard answers false.
bool hook_report_due(InputHookStats& stats, Clock& clock);

// For the report itself: the differences to the last snapshot, which then
// becomes the current values, stamped now. None when the guard is held.
std::optional<HookReportValues> take_hook_report(InputHookStats& stats, Clock& clock);

}  // namespace vantrell
