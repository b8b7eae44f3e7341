#include "core/input/host_hit_test.h"

#include "platform/window_system.h"

namespace vantrell {
namespace {

constexpr int kMaxOwners = 16;
constexpr auto kCacheLife = std::chrono::milliseconds(500);

}  // namespace

bool window_is_related(platform::WindowSystem& windows, std::uint32_t own_pid, platform::Hwnd surface,
                       platform::Hwnd window, bool same_process_counts) {
  if (surface == 0 || window == 0) return false;
  if (surface == window || windows.ancestor(window, platform::kGaRoot) == surface || windows.is_child(surface, window)) {
    return true;
  }
  if (same_process_counts) {
    const auto owner = windows.window_thread_process(window);
    if (owner.thread_id != 0 && owner.process_id == own_pid) return true;
  }
  platform::Hwnd current = window;
  for (int i = 0; i < kMaxOwners; ++i) {
    const platform::Hwnd owner = windows.get_window(current, platform::kGwOwner);
    if (owner == 0 || owner == current) return false;
    if (owner == surface) return true;
    current = owner;
  }
  return false;
}

HitVerdict cached_window_hit(const std::vector<HitCacheEntry>& cache, const HitCacheQuery& query,
                             platform::Hwnd surface, platform::Hwnd window) {
  if (window_is_related(query.windows, query.own_pid, surface, window, true)) return HitVerdict::Ours;
  if (window == 0) return HitVerdict::NotOurs;
  const auto owner = query.windows.window_thread_process(window);
  if (owner.thread_id == 0 || owner.process_id == 0) return query.headless ? HitVerdict::NotOurs : HitVerdict::Unknown;
  for (const HitCacheEntry& entry : cache) {
    if (entry.process_id != owner.process_id || entry.thread_id != owner.thread_id || entry.window != window ||
        entry.epoch != query.epoch) {
      continue;
    }
    if (entry.time > query.now || query.now - entry.time <= kCacheLife) {
      return entry.verdict ? HitVerdict::Ours : HitVerdict::NotOurs;
    }
    break;  // the first matching entry decides
  }
  return HitVerdict::Unknown;
}

void store_hit_cache(std::vector<HitCacheEntry>& cache, SteadyTime time, std::span<const HitCacheEntry> entries,
                     std::uint64_t epoch) {
  cache.clear();
  for (std::size_t i = 0; i < entries.size() && i < 2; ++i) {
    HitCacheEntry entry = entries[i];
    entry.time = time;
    entry.epoch = epoch;
    cache.push_back(entry);
  }
}

}  // namespace vantrell
