#pragma once

#include "core/host/host.h"

// Keeping the history within its size: a clean-up at most every 10 seconds
// while the program runs (after the history changed) and once more at
// exit, where trimming more than 10 surplus items needs the consent the user
// gave earlier in this run. Never runs under the host lock while SQL runs.
namespace vantrell {

inline constexpr Nanos kRetentionSpacing = std::chrono::seconds(10);
// Surplus items the exit flush trims without the user's consent.
inline constexpr std::int32_t kExitTrimWithoutConsent = 10;

// One clean-up; `on_exit` for the exit flush. Removed ids are announced as
// "clipChanged"; a failure is logged (and shown, unless at exit).
void run_history_retention(const Host& host, bool on_exit);

// Writes every queued window state, then runs the exit flush.
void save_final_window_state(const Host& host);

}  // namespace vantrell
