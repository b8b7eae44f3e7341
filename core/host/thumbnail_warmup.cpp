#include "core/host/thumbnail_warmup.h"

#include "core/base/log.h"
#include "core/base/named_thread.h"
#include "core/host/runtime_modes.h"

namespace vantrell {

void ThumbnailWarmupQueue::push(platform::Hwnd window, bool headless) {
  if (window == 0 || headless) return;
  std::lock_guard lock(mutex_);
  if (windows_.size() >= kThumbnailWarmupCapacity) windows_.pop_front();
  windows_.push_back(window);
}

std::optional<platform::Hwnd> ThumbnailWarmupQueue::take() {
  std::lock_guard lock(mutex_);
  if (windows_.empty()) return std::nullopt;
  const platform::Hwnd window = windows_.front();
  windows_.pop_front();
  return window;
}

std::vector<platform::Hwnd> ThumbnailWarmupQueue::snapshot() const {
  std::lock_guard lock(mutex_);
  return {windows_.begin(), windows_.end()};
}

ThumbnailWarmupQueue& thumbnail_warmup_queue() {
  static ThumbnailWarmupQueue queue;
  return queue;
}

void queue_thumbnail_warmup(const platform::Environment& environment, platform::Hwnd window) {
  thumbnail_warmup_queue().push(window, is_headless_mode(environment));
}

bool thumbnail_warmup_step(const ThumbnailWarmupIo& io) {
  const std::optional<platform::Hwnd> window = io.queue.take();
  if (!window) return false;
  if (io.windows.is_window(*window) && !io.windows.is_iconic(*window) && !is_headless_mode(io.environment) &&
      io.refresh) {
    io.refresh(*window, kThumbnailMaxAge);
  }
  return true;
}

void thumbnail_warmup_thread(const ThumbnailWarmupIo& io, const std::atomic<bool>& stop) {
  while (!stop.load()) {
    io.clock.sleep_for(thumbnail_warmup_step(io) ? kThumbnailWarmupPause : kThumbnailWarmupIdle);
  }
}

bool start_thumbnail_warmup(std::shared_ptr<platform::WindowSystem> windows,
                            std::shared_ptr<const platform::Environment> environment, Clock& clock,
                            ThumbnailRefresher refresh) {
  if (!windows || !environment || is_headless_mode(*environment)) return false;
  static std::once_flag started;
  bool ran = false;
  std::call_once(started, [&] {
    ran = true;
    try {
      spawn_named_thread("vantrell-thumb-warmup", [windows, environment, &clock, refresh = std::move(refresh)] {
        static const std::atomic<bool> never_stop{false};
        thumbnail_warmup_thread({thumbnail_warmup_queue(), *windows, *environment, clock, refresh}, never_stop);
      }).detach();
    } catch (const std::exception& error) {
      log::target("vantrell_core::host").debug("Thumbnail warm-up thread did not start error={}", error.what());
    }
  });
  return ran;
}

}  // namespace vantrell
