#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "core/host/host.h"

// The watcher of history-window moves: one thread per host, started by the
// first move, that follows the newest move (a new move replaces the one it
// watches) and ends with the host.
namespace vantrell {

struct WindowMoveWatch {
  std::atomic<std::uint64_t> generation{0};
  std::mutex mutex;
  std::condition_variable_any changed;
  bool started = false;
  bool stopping = false;
};

// The host's watch, kept in the host state.
struct WindowMoveWatchSlot {
  std::shared_ptr<WindowMoveWatch> watch = std::make_shared<WindowMoveWatch>();
};

// A new move: the generation moves on and the watcher follows it.
void watch_window_move(const Host& host);

}  // namespace vantrell
