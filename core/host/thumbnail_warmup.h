#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "core/base/clock.h"
#include "platform/desktop_types.h"
#include "platform/environment.h"
#include "platform/window_system.h"

// Keeps the cached thumbnails of recently listed windows fresh in the
// background: windows are queued as they are listed, and the thread
// "vantrell-thumb-warmup" refreshes them one at a time, about five a second.
namespace vantrell {

inline constexpr std::size_t kThumbnailWarmupCapacity = 64;
inline constexpr Nanos kThumbnailMaxAge = std::chrono::seconds(20);
inline constexpr Nanos kThumbnailWarmupPause = std::chrono::milliseconds(180);
inline constexpr Nanos kThumbnailWarmupIdle = std::chrono::milliseconds(250);

// Refreshes a window's cached thumbnail when it is missing or older than
// the maximum age (the thumbnail cache decides and keeps its own lock).
using ThumbnailRefresher = std::function<void(platform::Hwnd window, Nanos max_age)>;

// The newest 64 queued windows, oldest first.
class ThumbnailWarmupQueue {
 public:
  // A null handle, or any handle in headless mode, is not queued.
  void push(platform::Hwnd window, bool headless);
  std::optional<platform::Hwnd> take();
  std::vector<platform::Hwnd> snapshot() const;

 private:
  mutable std::mutex mutex_;
  std::deque<platform::Hwnd> windows_;
};

// The process's queue, created on first use.
ThumbnailWarmupQueue& thumbnail_warmup_queue();
void queue_thumbnail_warmup(const platform::Environment& environment, platform::Hwnd window);

struct ThumbnailWarmupIo {
  ThumbnailWarmupQueue& queue;
  platform::WindowSystem& windows;
  const platform::Environment& environment;
  Clock& clock;
  ThumbnailRefresher refresh;
};

// Takes the oldest window and refreshes it when it still exists, is not
// minimised and headless mode is off; whether a window was taken.
bool thumbnail_warmup_step(const ThumbnailWarmupIo& io);

// The loop: a step, then 180 ms after a window or 250 ms on an empty queue,
// until `stop` is set (never, in the program).
void thumbnail_warmup_thread(const ThumbnailWarmupIo& io, const std::atomic<bool>& stop);

// Starts the detached warm-up thread once per process over the process's
// queue, unless headless. Whether this call started it.
bool start_thumbnail_warmup(std::shared_ptr<platform::WindowSystem> windows,
                            std::shared_ptr<const platform::Environment> environment, Clock& clock,
                            ThumbnailRefresher refresh);

}  // namespace vantrell
