#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/clock.h"
#include "core/host/host.h"

// The sequential paste session (the paste queue) and the count of running
// quick-paste commits: one part of the host state, behind the host lock.
namespace vantrell {

struct SequentialPasteState {
  // The ids still to paste, in paste order; none when no session is armed.
  std::optional<std::vector<std::string>> fifo_ids;
  // How many ids the session was armed with; 0 when none is armed.
  std::int32_t fifo_total = 0;
  // Moves on every arm and every end, so late callers see that their
  // session is gone.
  std::uint64_t fifo_generation = 0;
  // Set when armed and after each advance; the idle limit counts from it.
  std::optional<SteadyTime> fifo_last_activity;
  // Quick-paste commits in progress.
  std::int32_t quick_paste_commits_running = 0;

  bool active() const { return fifo_ids.has_value(); }
};

// The part, or null when the host was built without it.
inline SequentialPasteState* sequential_paste_state(HostState& state) {
  return state.parts.find<SequentialPasteState>();
}

}  // namespace vantrell
