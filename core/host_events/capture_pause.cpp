#include "core/host_events/capture_pause.h"

#include <mutex>

namespace vantrell {

namespace {
std::mutex g_mutex;
std::optional<SteadyTime> g_until;
}  // namespace

void set_global_capture_pause(const Clock& clock, Nanos duration) {
  const SteadyTime until = clock.deadline_after(duration);
  std::lock_guard lock(g_mutex);
  g_until = until;
}

std::optional<SteadyTime> global_capture_pause_until() {
  std::lock_guard lock(g_mutex);
  return g_until;
}

bool global_capture_paused(const Clock& clock) {
  const auto until = global_capture_pause_until();
  return until && clock.steady_now() < *until;
}

void clear_global_capture_pause() {
  std::lock_guard lock(g_mutex);
  g_until.reset();
}

}  // namespace vantrell
