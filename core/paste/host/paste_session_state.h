#pragma once

#include <cstdint>
#include <functional>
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
  // Written by the quick-paste overlay: 1 when its candidates came from the
  // queue, and the generation they came from.
  std::int32_t quick_paste_from_fifo = 0;
  std::uint64_t quick_paste_fifo_generation = 0;
  // Reloads the overlay's state with a reset, under the host lock; installed
  // by the overlay, empty while it is absent.
  std::function<void(HostState&)> refresh_quick_paste_state;

  bool active() const { return fifo_ids.has_value(); }
};

// The part, or null when the host was built without it.
inline SequentialPasteState* sequential_paste_state(HostState& state) {
  return state.parts.find<SequentialPasteState>();
}

// The overlay stops showing a queue that is about to change. Called under
// the host lock before `fifo_generation` moves.
inline void refresh_quick_paste_if_fifo(HostState& state, const SequentialPasteState& session) {
  if (session.quick_paste_from_fifo == 1 && session.quick_paste_fifo_generation == session.fifo_generation &&
      session.refresh_quick_paste_state) {
    session.refresh_quick_paste_state(state);
  }
}

}  // namespace vantrell
