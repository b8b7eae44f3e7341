#include "core/windows/window_thumb.h"

#include <algorithm>
#include <condition_variable>
#include <system_error>

#include "core/base/named_thread.h"
#include "core/windows/window_menu.h"
#include "core/windows/window_thumb_encode.h"
#include "platform/gdi.h"
#include "platform/monitors.h"
#include "platform/window_system.h"

namespace vantrell {

namespace {

namespace p = platform;
using namespace std::chrono_literals;

constexpr std::int32_t kMinSide = 8;
constexpr std::int32_t kMaxSide = 16384;
constexpr std::int64_t kMaxPixels = 8'388'608;
constexpr std::int32_t kMinRequestWidth = 80;
constexpr std::int32_t kMaxRequestWidth = 640;
constexpr std::uint32_t kFreshnessMargin = 40;
constexpr auto kFreshFor = 12s;
constexpr auto kSlotWait = 120ms;
constexpr auto kSlotPoll = 5ms;
constexpr auto kWorkerWait = 1s;

// What the owner-print worker and its requester share. The slot belongs to
// the requester while it waits and to the worker once the requester gave up.
struct OwnerPrintExchange {
  std::mutex mutex;
  std::condition_variable_any cv;
  bool answered = false;
  bool abandoned = false;
  std::optional<std::vector<std::uint8_t>> pixels;
};

bool inside(const p::Rect& inner, const p::Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

}  // namespace

WindowThumbnails::WindowThumbnails(ThumbnailServices services)
    : services_(std::move(services)),
      clock_(services_.clock != nullptr ? *services_.clock : system_clock()),
      slots_(std::make_shared<std::atomic<int>>(kCaptureSlots)) {}

std::optional<std::vector<std::uint8_t>> WindowThumbnails::window_thumbnail(p::Hwnd window,
                                                                            std::int32_t requested_width) {
  if (window == 0) return std::nullopt;
  p::WindowSystem& windows = *services_.context.desktop->windows;
  if (!windows.is_window(window)) {
    std::lock_guard lock(cache_mutex_);
    cache_.erase(window);
    return std::nullopt;
  }
  if (services_.context.is_headless()) return cached_window_thumbnail(window);
  const bool minimized = windows.is_iconic(window);
  const std::int32_t width = std::clamp(requested_width, kMinRequestWidth, kMaxRequestWidth);
  {
    std::lock_guard lock(cache_mutex_);
    if (auto it = cache_.find(window); it != cache_.end()) {
      const SteadyTime now = clock_.steady_now();
      it->second.last_access = now;
      const bool fresh = now - it->second.captured_at < kFreshFor &&
                         static_cast<std::int64_t>(it->second.width) + kFreshnessMargin >= width;
      if (minimized || fresh) return it->second.bytes;
    }
  }
  if (!minimized) {
    if (auto captured = capture_window_thumbnail(window)) {
      store_window_thumbnail(window, *captured);
      return captured;
    }
  }
  return cached_window_thumbnail(window);
}

bool WindowThumbnails::refresh_window_thumbnail(p::Hwnd window, std::chrono::nanoseconds max_age) {
  if (window == 0 || services_.context.is_headless()) return false;
  p::WindowSystem& windows = *services_.context.desktop->windows;
  if (!windows.is_window(window) || windows.is_iconic(window)) return false;
  {
    std::lock_guard lock(cache_mutex_);
    if (auto it = cache_.find(window); it != cache_.end() && clock_.steady_now() - it->second.captured_at < max_age) {
      return false;
    }
  }
  auto captured = capture_window_thumbnail(window);
  if (!captured) return false;
  store_window_thumbnail(window, std::move(*captured));
  return true;
}

void WindowThumbnails::track_window(p::Hwnd window) {
  if (window == 0 || services_.context.is_headless() || !services_.queue_warmup) return;
  services_.queue_warmup(window);
}

void WindowThumbnails::refresh_thumbnail_tracking() {
  if (services_.context.is_headless()) return;
  {
    p::WindowSystem& windows = *services_.context.desktop->windows;
    std::lock_guard lock(cache_mutex_);
    std::erase_if(cache_, [&](const auto& item) { return !windows.is_window(item.first); });
  }
  for (p::Hwnd window : list_window_handles(services_.context, 0)) track_window(window);
}

std::optional<std::vector<std::uint8_t>> WindowThumbnails::cached_window_thumbnail(p::Hwnd window) {
  std::lock_guard lock(cache_mutex_);
  auto it = cache_.find(window);
  if (it == cache_.end()) return std::nullopt;
  it->second.last_access = clock_.steady_now();
  return it->second.bytes;
}

void WindowThumbnails::store_window_thumbnail(p::Hwnd window, std::vector<std::uint8_t> bytes) {
  if (bytes.empty()) return;
  std::lock_guard lock(cache_mutex_);
  const SteadyTime now = clock_.steady_now();
  cache_[window] = Entry{std::move(bytes), now, now, kThumbnailWidth};
  if (cache_.size() <= kCacheLimit) return;
  std::vector<std::pair<SteadyTime, p::Hwnd>> by_age;
  for (const auto& [hwnd, entry] : cache_) by_age.emplace_back(entry.last_access, hwnd);
  std::sort(by_age.begin(), by_age.end());
  for (std::size_t i = 0; cache_.size() > kCacheLimit; ++i) cache_.erase(by_age[i].second);
}

std::size_t WindowThumbnails::cached_count() const {
  std::lock_guard lock(cache_mutex_);
  return cache_.size();
}

bool WindowThumbnails::take_slot() {
  const SteadyTime start = clock_.steady_now();
  while (true) {
    int free = slots_->load();
    while (free > 0) {
      if (slots_->compare_exchange_weak(free, free - 1)) return true;
    }
    if (clock_.steady_now() - start >= kSlotWait) return false;
    clock_.sleep_for(kSlotPoll);
  }
}

std::optional<std::vector<std::uint8_t>> WindowThumbnails::capture_window_thumbnail(p::Hwnd window) {
  if (!take_slot()) return std::nullopt;
  try {
    return capture_with_slot(window);
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<std::vector<std::uint8_t>> WindowThumbnails::capture_with_slot(p::Hwnd window) {
  // Every way out gives the slot back, unless a worker that never answered
  // holds it.
  bool slot_given_away = false;
  struct SlotReturn {
    WindowThumbnails& owner;
    bool& given_away;
    ~SlotReturn() {
      if (!given_away) owner.give_slot_back();
    }
  } slot_return{*this, slot_given_away};

  const p::Desktop& desktop = *services_.context.desktop;
  p::WindowSystem& windows = *desktop.windows;
  if (!windows.is_window(window) || windows.is_iconic(window)) return std::nullopt;
  const std::optional<p::Rect> rect = windows.window_rect(window);
  if (!rect) return std::nullopt;
  const std::int32_t width = rect->width();
  const std::int32_t height = rect->height();
  if (width < kMinSide || width > kMaxSide || height < kMinSide || height > kMaxSide) return std::nullopt;
  if (static_cast<std::int64_t>(width) * height > kMaxPixels) return std::nullopt;

  bool on_monitor = false;
  if (desktop.monitors) {
    const p::MonitorHandle monitor = desktop.monitors->monitor_from_rect(*rect, p::kMonitorDefaultToNearest);
    if (auto info = desktop.monitors->monitor_info(monitor)) on_monitor = inside(*rect, info->monitor);
  }
  if (on_monitor) return print_directly(window, width, height, p::kPwRenderFullContent, 0);

  auto answer = ask_owner_print_worker(window, width, height, slot_given_away);
  if (!answer) return std::nullopt;
  if (!*answer) return print_directly(window, width, height, 0, p::kPwRenderFullContent);
  const auto w = static_cast<std::uint32_t>(width);
  const auto h = static_cast<std::uint32_t>(height);
  if (is_mostly_black(**answer, w, h)) return std::nullopt;
  return encode_thumbnail_jpeg(**answer, w, h);
}

std::optional<std::optional<std::vector<std::uint8_t>>> WindowThumbnails::ask_owner_print_worker(
    p::Hwnd window, std::int32_t width, std::int32_t height, bool& slot_given_away) {
  auto exchange = std::make_shared<OwnerPrintExchange>();
  const SteadyTime started = clock_.steady_now();
  OwnerPrintBody body = services_.owner_print;
  if (!body) return std::optional<std::vector<std::uint8_t>>();
  // From here on the worker may end up holding the slot.
  try {
    std::thread worker = spawn_named_thread(
        "vantrell-owner-print", [exchange, slots = slots_, body = std::move(body), window, width, height]() mutable {
          std::optional<std::vector<std::uint8_t>> pixels;
          try {
            pixels = body(window, width, height);
          } catch (...) {
            pixels = std::nullopt;
          }
          std::lock_guard lock(exchange->mutex);
          if (exchange->abandoned) {
            slots->fetch_add(1);
            return;
          }
          exchange->pixels = std::move(pixels);
          exchange->answered = true;
          exchange->cv.notify_all();
        });
    worker.detach();
  } catch (const std::system_error&) {
    return std::nullopt;
  }
  std::unique_lock lock(exchange->mutex);
  if (!clock_.wait_until(lock, exchange->cv, started + kWorkerWait, [&] { return exchange->answered; })) {
    exchange->abandoned = true;
    slot_given_away = true;
    return std::nullopt;
  }
  return std::move(exchange->pixels);
}

std::optional<std::vector<std::uint8_t>> WindowThumbnails::print_directly(p::Hwnd window, std::int32_t width,
                                                                          std::int32_t height,
                                                                          std::uint32_t first_flags,
                                                                          std::uint32_t second_flags) {
  p::Gdi& gdi = *services_.context.desktop->gdi;
  const p::GdiHandle screen = gdi.get_dc(0);
  if (screen == 0) return std::nullopt;
  const p::GdiHandle memory = gdi.create_compatible_dc(screen);
  const p::GdiHandle bitmap = memory == 0 ? 0 : gdi.create_compatible_bitmap(screen, width, height);
  std::optional<std::vector<std::uint8_t>> kept;
  if (bitmap != 0) {
    for (std::uint32_t flags : {first_flags, second_flags}) {
      const p::GdiHandle previous = gdi.select_object(memory, bitmap);
      const bool painted = gdi.pat_blt(memory, 0, 0, width, height, p::kRopBlackness) &&
                           gdi.print_window(window, memory, flags);
      gdi.select_object(memory, previous);
      if (!painted) continue;
      auto pixels = read_bitmap_bits(gdi, memory, bitmap, width, height);
      if (pixels && !is_mostly_black(*pixels, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height))) {
        kept = std::move(pixels);
        break;
      }
    }
  }
  if (bitmap != 0) gdi.delete_object(bitmap);
  if (memory != 0) gdi.delete_dc(memory);
  gdi.release_dc(0, screen);
  if (!kept) return std::nullopt;
  return encode_thumbnail_jpeg(*kept, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
}

}  // namespace vantrell
