#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <source_location>

#include "core/host/host.h"
#include "core/paste/host/surface_command_queue.h"
#include "core/windows/host/host_window_registry.h"

// The UI's side of the surface command queue: waiting for commands, taking
// the next one that still applies, and the checks before acting on one. A
// command the UI took may have gone stale while it animated or laid out; it
// is checked against the current generations and input session before it
// is carried out, and dropped when they have moved on.
namespace vantrell {

// How often the key-command pre-check found the host lock busy, and the
// longest time its holder had held it then (with the holder's site).
struct WindowLockContention {
  std::atomic<std::uint64_t> failed_attempts{0};
  std::atomic<std::uint64_t> longest_hold_us{0};
  std::atomic<std::source_location> longest_site{};
};
WindowLockContention& window_lock_contention();

// The process-wide resync request the pre-check leaves when the lock is busy;
// handed to the input routing at the next hold of the lock.
std::atomic<bool>& window_routing_resync_flag();

// The first of the UI's wake-ups, signalled after every queued command.
std::shared_ptr<Notifier> surface_command_notifier(const Host& host);

// Queues a command without capturing a show generation.
void post_window_event(const Host& host, SurfaceCommand command);

// The next queued command whose state still holds, with the input session
// and, for key and focus commands, its window's generations attached.
std::optional<TakenSurfaceCommand> next_surface_command(const Host& host);

// Whether the command may act now. For the history window's key commands it
// first tries the host lock once: when it is busy it answers false at once
// and leaves a resync request.
bool window_action_precheck(const Host& host, const TakenSurfaceCommand& command);
// The check of native requests and paste code.
bool window_action_applies(const Host& host, const TakenSurfaceCommand& command);
// The check before the UI carries a command out; counts the execution.
bool window_action_allowed(const Host& host, const TakenSurfaceCommand& command);
// Whether a show command is still the current one; changes nothing.
bool window_flag_matches_id(const Host& host, const TakenSurfaceCommand& command);

}  // namespace vantrell
