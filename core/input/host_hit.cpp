#include "core/input/host_hit_test.h"

#include "core/base/text.h"
#include "platform/processes.h"
#include "platform/window_system.h"

namespace vantrell {
namespace {

constexpr int kMaxOwners = 16;
constexpr auto kCacheLife = std::chrono::milliseconds(500);
constexpr int kMaxParents = 32;
constexpr int kMaxGenerations = 15;

std::string image_stem(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.size() >= 4 && text::equals_ascii_ci(name.substr(name.size() - 4), ".exe")) name.remove_suffix(4);
  return std::string(name);
}

platform::Hwnd root_or_self(platform::WindowSystem& windows, platform::Hwnd window, std::uint32_t kind) {
  const platform::Hwnd root = windows.ancestor(window, kind);
  return root == 0 || root == windows.desktop_window() ? window : root;
}

// The parent of a child window, the owner of a top-level one.
platform::Hwnd parent_of(platform::WindowSystem& windows, platform::Hwnd window) {
  const platform::Hwnd parent = windows.ancestor(window, platform::kGaParent);
  if (parent != 0 && parent != windows.desktop_window()) return parent;
  return windows.get_window(window, platform::kGwOwner);
}

bool parent_chain_reaches(platform::WindowSystem& windows, platform::Hwnd from, platform::Hwnd target) {
  platform::Hwnd current = from;
  for (int i = 0; i < kMaxParents && current != 0; ++i) {
    current = parent_of(windows, current);
    if (current == target) return true;
  }
  return false;
}

bool descends_from(platform::Processes& processes, std::uint32_t pid, std::uint32_t ancestor) {
  std::uint32_t current = pid;
  for (int i = 0; i < kMaxGenerations; ++i) {
    const std::uint32_t parent = parent_process_id(processes, current);
    if (parent == 0 || parent == current) return false;
    if (parent == ancestor) return true;
    current = parent;
  }
  return false;
}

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

WindowIdentity window_identity(platform::WindowSystem& windows, platform::Processes& processes,
                               platform::Hwnd window) {
  WindowIdentity identity;
  identity.title = windows.window_text(window).value_or(std::string());
  const std::uint32_t pid = windows.window_thread_process(window).process_id;
  if (pid != 0) {
    if (auto path = processes.image_path(pid)) identity.process_stem = image_stem(*path);
  }
  return identity;
}

bool is_own_or_automation_float(platform::WindowSystem& windows, platform::Processes& processes,
                                platform::Hwnd window, std::uint32_t own_pid) {
  const std::uint32_t pid = windows.window_thread_process(window).process_id;
  if (pid != 0 && pid == own_pid) return true;
  const WindowIdentity identity = window_identity(windows, processes, window);
  if (identity.process_stem != "Tovrask") return false;
  if (identity.title == "FloatButtonWindow" || identity.title == "SupperMenuWindow" ||
      identity.title == "CircleMenuWindow") {
    return true;
  }
  return (static_cast<std::uint64_t>(windows.get_window_long(window, platform::kGwlExStyle)) &
          platform::kWsExNoActivate) != 0;
}

std::uint32_t parent_process_id(platform::Processes& processes, std::uint32_t pid) {
  const auto entries = processes.snapshot();
  if (!entries) return 0;
  for (const platform::ProcessEntry& entry : *entries)
    if (entry.pid == pid) return entry.parent_pid;
  return 0;
}

bool is_owned_window_hit(platform::WindowSystem& windows, platform::Processes& processes, platform::Hwnd own,
                         platform::Hwnd hit) {
  if (own == 0 || hit == 0) return false;
  const std::uint32_t own_pid = windows.window_thread_process(own).process_id;
  const platform::Hwnd own_root = root_or_self(windows, own, platform::kGaRoot);
  const platform::Hwnd hit_root_owner = root_or_self(windows, hit, platform::kGaRootOwner);
  const platform::Hwnd hit_root = root_or_self(windows, hit, platform::kGaRoot);
  const std::uint32_t hit_pid = windows.window_thread_process(hit).process_id;

  if (own_root == hit_root || own == hit) return true;
  if (parent_chain_reaches(windows, hit, own) || parent_chain_reaches(windows, own, hit)) return true;
  if (is_own_or_automation_float(windows, processes, hit, own_pid)) return true;
  if (own == hit_root_owner || own_root == hit_root_owner) return true;
  if (own_pid != 0 && hit_pid != 0) {
    const std::string stem = text::ascii_lower(window_identity(windows, processes, hit).process_stem);
    if ((stem == "msedgewebview2" || stem.find("webview2") != std::string::npos) &&
        (hit_pid == own_pid || descends_from(processes, hit_pid, own_pid))) {
      return true;
    }
  }
  return own_pid != 0 && own_pid == hit_pid;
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
