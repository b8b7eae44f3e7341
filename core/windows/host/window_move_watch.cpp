#include "core/windows/host/window_move_watch.h"

#include <chrono>

#include "core/base/named_thread.h"
#include "core/windows/host/window_commands.h"
#include "platform/input.h"

namespace vantrell {

namespace {

using namespace std::chrono_literals;

constexpr Nanos kTick = 16ms;
constexpr Nanos kNoPressLimit = 250ms;
constexpr Nanos kMoveLimit = 30s;

bool left_button_down(const HostShared& shared) {
  return shared.desktop->input && shared.desktop->input->async_key_state(platform::kVkLButton) < 0;
}

// Follows one move until it ends or a newer one starts; the newer
// generation, or none when the move ended or the host stops.
std::optional<std::uint64_t> follow(const std::weak_ptr<HostShared>& weak, WindowMoveWatch& watch,
                                    std::uint64_t generation) {
  auto shared = weak.lock();
  if (!shared) return std::nullopt;
  Clock& clock = shared->clock;
  const SteadyTime start = clock.steady_now();
  bool was_down = left_button_down(*shared);
  shared.reset();
  std::unique_lock lock(watch.mutex);
  while (true) {
    const bool newer = clock.wait_until(lock, watch.changed, clock.deadline_after(kTick), [&] {
      return watch.stopping || watch.generation.load() != generation;
    });
    if (watch.stopping) return std::nullopt;
    if (newer) return watch.generation.load();
    lock.unlock();
    auto host_shared = weak.lock();
    if (!host_shared) return std::nullopt;
    const bool down = left_button_down(*host_shared);
    const Nanos elapsed = clock.steady_now() - start;
    const bool ended = (!down && was_down) || (!down && elapsed >= kNoPressLimit) || elapsed >= kMoveLimit;
    if (ended) {
      end_window_move(Host{host_shared, nullptr, 0, false, {}});
      return std::nullopt;
    }
    was_down = down;
    host_shared.reset();
    lock.lock();
  }
}

void run_watcher(std::weak_ptr<HostShared> weak, std::shared_ptr<WindowMoveWatch> watch) {
  std::uint64_t current = watch->generation.load();
  while (true) {
    if (auto newer = follow(weak, *watch, current)) {
      current = *newer;
      continue;
    }
    // The move ended: wait for the next one or the host's end.
    std::unique_lock lock(watch->mutex);
    watch->changed.wait(lock, [&] { return watch->stopping || watch->generation.load() != current; });
    if (watch->stopping) return;
    current = watch->generation.load();
  }
}

}  // namespace

void watch_window_move(const Host& host) {
  std::shared_ptr<WindowMoveWatch> watch;
  {
    auto state = lock_host_state(*host.shared);
    auto* slot = state->parts.find<WindowMoveWatchSlot>();
    if (slot == nullptr) return;
    watch = slot->watch;
  }
  bool start = false;
  {
    std::lock_guard lock(watch->mutex);
    watch->generation.fetch_add(1);
    if (!watch->started && !watch->stopping) {
      watch->started = true;
      start = true;
    }
  }
  watch->changed.notify_all();
  if (!start) return;
  host.shared->runtime->on_stop([watch] {
    {
      std::lock_guard lock(watch->mutex);
      watch->stopping = true;
    }
    watch->changed.notify_all();
  });
  std::weak_ptr<HostShared> weak = host.shared;
  host.shared->runtime->adopt(
      spawn_named_thread("vantrell-window-move", [weak, watch] { run_watcher(weak, watch); }));
}

}  // namespace vantrell
