#pragma once

#include <optional>

#include "core/base/clock.h"

// The process-wide capture pause: while the clock is before it, clipboard
// changes are swallowed for good. Nothing is paused until the first set.
namespace vantrell {

void set_global_capture_pause(const Clock& clock, Nanos duration);
std::optional<SteadyTime> global_capture_pause_until();
bool global_capture_paused(const Clock& clock);
// Back to the start-up state: nothing paused.
void clear_global_capture_pause();

}  // namespace vantrell
