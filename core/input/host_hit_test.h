#pragma once

#include <cstdint>
#include <span>
#include <string>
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

// A window's title and the file stem of its process image ("Tovrask");
// empty parts when they cannot be read.
struct WindowIdentity {
  std::string title;
  std::string process_stem;
};
WindowIdentity window_identity(platform::WindowSystem& windows, platform::Processes& processes,
                               platform::Hwnd window);

// A window of the own process, or one of the automation host's floating
// windows (or any of its windows that never takes activation).
bool is_own_or_automation_float(platform::WindowSystem& windows, platform::Processes& processes,
                                platform::Hwnd window, std::uint32_t own_pid);

// 0 when unknown.
std::uint32_t parent_process_id(platform::Processes& processes, std::uint32_t pid);

// The full test, outside the hooks only (it may walk the process table):
// roots, parent chains, owners, the own process and the web-content child
// processes the host's windows start.
bool is_owned_window_hit(platform::WindowSystem& windows, platform::Processes& processes, platform::Hwnd own,
                         platform::Hwnd hit);

// Replaces the cache with the first two entries, stamped `time` and `epoch`.
void store_hit_cache(std::vector<HitCacheEntry>& cache, SteadyTime time, std::span<const HitCacheEntry> entries,
                     std::uint64_t epoch);

}  // namespace vantrell
