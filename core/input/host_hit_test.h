#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/base/clock.h"
#include "platform/desktop.h"
#include "platform/desktop_types.h"

// Whether a window belongs to one of the host's surfaces. The structural test
// is cheap and safe inside the hooks; slower verdicts taken outside the hooks
// are cached for them for a short time.
namespace vantrell {

struct HitCacheEntry {
  SteadyTime time{};
  platform::Hwnd window = 0;
  std::uint32_t process_id = 0;
  std::uint32_t thread_id = 0;
  std::uint64_t epoch = 0;  // the activation epoch when the verdict was taken
  bool verdict = false;
};

enum class HitVerdict : std::uint8_t { NotOurs = 0, Ours = 1, Unknown = 2 };

// The surface itself, its root or parent, the own process (when that counts)
// or up to 16 owners up the owner chain.
bool window_is_related(platform::WindowSystem& windows, std::uint32_t own_pid, platform::Hwnd surface,
                       platform::Hwnd window, bool same_process_counts);

struct HitCacheQuery {
  platform::WindowSystem& windows;
  std::uint32_t own_pid = 0;
  bool headless = false;
  std::uint64_t epoch = 0;
  SteadyTime now{};
};

// The test inside the hooks: structure first, then a fresh cached verdict for
// the same window, process, thread and epoch.
HitVerdict cached_window_hit(const std::vector<HitCacheEntry>& cache, const HitCacheQuery& query,
                             platform::Hwnd surface, platform::Hwnd window);

// Replaces the cache with the first two entries, stamped `time` and `epoch`.
void store_hit_cache(std::vector<HitCacheEntry>& cache, SteadyTime time, std::span<const HitCacheEntry> entries,
                     std::uint64_t epoch);

}  // namespace vantrell
