#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/base/clock.h"
#include "core/config/config_file.h"
#include "core/host/host.h"
#include "core/records/saved_window_state.h"

// The delayed, coalescing writer of the saved window states: saves of one
// window within a second become one write of the newest state, due a second
// after the last save. Writes run off the saving thread (the service loop's
// periodic flush and the final save). A write that fails stays pending and
// is retried a second later.
//
// Locks: the flush lock before the state lock; the host lock may be held
// while the state lock is taken, never the reverse; no file is written under
// the state lock.
namespace vantrell {

inline constexpr std::chrono::seconds kWindowStateDelay{1};

struct PendingWindowState {
  SavedWindowState state;
  SteadyTime due{};
  std::uint64_t sequence = 0;
};

struct WindowStateWriter {
  explicit WindowStateWriter(std::shared_ptr<Notifier> wake)
      : notifier([wake = std::move(wake)] { wake->notify(); }) {}

  // Wakes the service loop: after each schedule, and when a write failed.
  // Set once while the host is built, before anything is saved.
  std::function<void()> notifier;
  std::mutex state_lock;
  // Under the state lock.
  std::map<std::string, PendingWindowState, std::less<>> pending;
  // The newest state of each window known in this process; never shrinks.
  std::map<std::string, SavedWindowState, std::less<>> latest;
  std::uint64_t sequence = 0;
  // Held for a whole flush.
  std::mutex flush_lock;
  // Where the final save writes when it is not given a host: set once while
  // the host is built.
  platform::FileSystem* fs = nullptr;
  Clock* clock = nullptr;
  std::string data_root;
};

// With the state lock held: keeps the state as the window's newest and
// makes it due a second from `now`.
void schedule_window_state(WindowStateWriter& writer, SavedWindowState state, SteadyTime now);

// Writes the due entries (all with `force`); the failures' texts joined with
// "; ".
std::optional<std::string> flush_window_states(WindowStateWriter& writer, const ConfigIo& io,
                                               std::string_view data_root, bool force);

// The two halves of a flush, apart for the tests of a save racing a write:
// copies of the due entries (all with `force`), and the outcome of one
// write, which leaves an entry saved again meanwhile alone.
std::vector<PendingWindowState> take_due_window_states(WindowStateWriter& writer, SteadyTime now, bool force);
void finish_window_state_write(WindowStateWriter& writer, const PendingWindowState& written, bool failed,
                               SteadyTime now);

// The earliest due time of the pending writes.
std::optional<SteadyTime> next_window_state_due(WindowStateWriter& writer);

// The host's writer, kept in the host state.
struct WindowStateWriterSlot {
  std::shared_ptr<WindowStateWriter> writer = std::make_shared<WindowStateWriter>(std::make_shared<Notifier>());
};
std::shared_ptr<WindowStateWriter> window_state_writer(const Host& host);

// The service loop's periodic flush (logs a failure) and the final save at
// shutdown (writes everything pending).
void flush_due_window_states(const Host& host);
void save_final_window_states(const Host& host);
// The final save with the place the writer was given while the host was
// built; nothing before that.
void save_final_window_states(WindowStateWriter& writer);
void flush_due_window_states(WindowStateWriter& writer);

// Time left until the earliest pending write is due (zero when one is);
// none when nothing is pending.
std::optional<Nanos> window_state_delay(WindowStateWriter& writer, const Clock& clock);

}  // namespace vantrell
