#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "core/base/clock.h"
#include "core/windows/foreign_window_context.h"

// Small JPEG pictures of other programs' windows for the window menus and
// the local API: at most two captures in flight, direct printing for windows
// fully on their monitor and an owner-print worker (which may hang with its
// window; it is waited for one second) for the others, a cache of 48
// pictures. Windows to render ahead go to the warm-up queue the caller
// names (the host's warm-up thread works through it).
namespace vantrell {

// Draws one window into a bitmap of the given size and answers its 32-bit
// pixels, or none when nothing was printed. Runs on the owner-print worker
// thread and may block as long as the window hangs.
using OwnerPrintBody =
    std::function<std::optional<std::vector<std::uint8_t>>(platform::Hwnd, std::int32_t width, std::int32_t height)>;

struct ThumbnailServices {
  ForeignWindowContext context;
  Clock* clock = nullptr;  // the system clock when null
  OwnerPrintBody owner_print;
  // Queues a window for the warm-up; none: windows are not queued.
  std::function<void(platform::Hwnd)> queue_warmup;
  // Keeps the desktop services alive as long as the service.
  std::shared_ptr<const void> keep_alive;
};

class WindowThumbnails {
 public:
  static constexpr std::size_t kCacheLimit = 48;
  static constexpr int kCaptureSlots = 2;

  explicit WindowThumbnails(ThumbnailServices services);
  WindowThumbnails(const WindowThumbnails&) = delete;
  WindowThumbnails& operator=(const WindowThumbnails&) = delete;

  // The picture for a menu or the API: a fresh enough cached one, else a new
  // capture, else the cached one of any age.
  std::optional<std::vector<std::uint8_t>> window_thumbnail(platform::Hwnd window, std::int32_t requested_width);
  // Captures anew unless the cached picture is younger than `max_age`;
  // whether a new picture was stored.
  bool refresh_window_thumbnail(platform::Hwnd window, std::chrono::nanoseconds max_age);
  // Queues the window for the warm-up (not a null handle, not headless).
  void track_window(platform::Hwnd window);
  // Drops the pictures of windows that are gone and queues every listable
  // window.
  void refresh_thumbnail_tracking();
  std::optional<std::vector<std::uint8_t>> cached_window_thumbnail(platform::Hwnd window);
  void store_window_thumbnail(platform::Hwnd window, std::vector<std::uint8_t> bytes);
  std::optional<std::vector<std::uint8_t>> capture_window_thumbnail(platform::Hwnd window);

  // Test views.
  std::size_t cached_count() const;
  int free_capture_slots() const { return slots_->load(); }

 private:
  struct Entry {
    std::vector<std::uint8_t> bytes;
    SteadyTime captured_at;
    SteadyTime last_access;
    std::uint32_t width = 0;
  };

  std::optional<std::vector<std::uint8_t>> capture_with_slot(platform::Hwnd window);
  std::optional<std::vector<std::uint8_t>> print_directly(platform::Hwnd window, std::int32_t width,
                                                          std::int32_t height, std::uint32_t first_flags,
                                                          std::uint32_t second_flags);
  // None: the worker did not answer in time (it keeps the slot). Otherwise
  // its answer: pixels, or none for nothing printed.
  std::optional<std::optional<std::vector<std::uint8_t>>> ask_owner_print_worker(platform::Hwnd window,
                                                                                 std::int32_t width,
                                                                                 std::int32_t height,
                                                                                 bool& slot_given_away);
  bool take_slot();
  void give_slot_back() { slots_->fetch_add(1); }

  ThumbnailServices services_;
  Clock& clock_;
  mutable std::mutex cache_mutex_;
  std::map<platform::Hwnd, Entry> cache_;
  // Shared with owner-print workers, which may outlive a request.
  std::shared_ptr<std::atomic<int>> slots_;
};

}  // namespace vantrell
