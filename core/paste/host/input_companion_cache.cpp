#include "core/paste/host/input_companion_cache.h"

#include <vector>

#include <fmt/format.h>

#include "core/base/log.h"
#include "core/input/active_window.h"
#include "core/input/hook_report.h"
#include "core/input/host_hit_test.h"
#include "core/input/input_state.h"
#include "core/paste/host/quick_paste_state.h"
#include "platform/input.h"
#include "platform/processes.h"
#include "platform/window_system.h"

namespace vantrell {
namespace {

constexpr auto kSnapshotLimit = std::chrono::milliseconds(500);

bool fresh_in_cache(const std::vector<HitCacheEntry>& cache, const HitCacheEntry& candidate, SteadyTime now) {
  for (const HitCacheEntry& entry : cache) {
    if (entry.window != candidate.window || entry.process_id != candidate.process_id ||
        entry.thread_id != candidate.thread_id || entry.epoch != candidate.epoch) {
      continue;
    }
    if (entry.time > now || now - entry.time < kCompanionFreshFor) return true;
  }
  return false;
}

std::string millis_text(std::uint64_t micros) {
  return fmt::format("{:.1f}", static_cast<double>(micros) / 1000.0);
}

}  // namespace

void refresh_input_companion_cache(const Host& host) {
  const platform::Desktop& desktop = *host.shared->desktop;
  platform::WindowSystem& windows = *desktop.windows;
  Clock& clock = host.shared->clock;
  const platform::Hwnd front = windows.foreground_window();
  platform::Hwnd under = 0;
  if (const auto cursor = desktop.input->cursor_pos()) under = windows.window_from_point(*cursor);
  const std::uint64_t epoch = activation_epoch();
  const SteadyTime now = clock.steady_now();

  std::vector<HitCacheEntry> candidates;
  for (const platform::Hwnd window : {front, under}) {
    if (window == 0) continue;
    const auto owner = windows.window_thread_process(window);
    if (owner.process_id == 0 || owner.thread_id == 0) continue;
    candidates.push_back({now, window, owner.process_id, owner.thread_id, epoch, false});
  }
  if (candidates.empty()) return;
  {
    auto locked = try_lock_host_state(*host.shared);
    if (!locked) return;
    const InputState* input = (*locked)->parts.find<InputState>();
    if (input == nullptr) return;
    bool all_fresh = true;
    for (const HitCacheEntry& candidate : candidates) all_fresh = all_fresh && fresh_in_cache(input->hit_cache, candidate, now);
    if (all_fresh) return;
  }

  const std::uint32_t own_pid = desktop.processes->current_process_id();
  std::vector<HitCacheEntry> snapshot;
  for (const HitCacheEntry& candidate : candidates) {
    const auto second = windows.window_thread_process(candidate.window);
    if (second.process_id == 0 || second.thread_id == 0) continue;
    const bool companion = is_own_or_automation_float(windows, *desktop.processes, candidate.window, own_pid);
    const auto third = windows.window_thread_process(candidate.window);
    if (third.process_id != second.process_id || third.thread_id != second.thread_id) continue;
    snapshot.push_back({now, candidate.window, second.process_id, second.thread_id, epoch, companion});
  }
  if (clock.steady_now() - now > kSnapshotLimit || activation_epoch() != epoch) return;
  auto locked = try_lock_host_state(*host.shared);
  if (!locked || activation_epoch() != epoch) return;
  if (InputState* input = (*locked)->parts.find<InputState>()) store_hit_cache(input->hit_cache, now, snapshot, epoch);
}

std::string code_site_text(const std::source_location& site) {
  std::string_view file = site.file_name();
  if (const auto slash = file.find_last_of("/\\"); slash != std::string_view::npos) file = file.substr(slash + 1);
  return fmt::format("{}:{}", file, site.line());
}

std::string input_gap_report_text(const InputGapReport& report) {
  const auto& d = report.increases;
  std::uint64_t gaps = 0;
  for (std::size_t i = 0; i < 7; ++i) gaps += d[i];
  std::string holder;
  if (report.holder_site) holder = code_site_text(*report.holder_site) + " for " + millis_text(report.holder_us) + " ms";
  std::string slow;
  if (report.slow_holds != 0) {
    slow = fmt::format("{}x >=4 ms, slowest {} {} ms ({} s ago)", report.slow_holds,
                       report.slowest_site ? code_site_text(*report.slowest_site) : std::string(),
                       millis_text(report.slowest_us), report.slowest_seconds_ago);
  }
  return fmt::format(
      "Input hook passed events through while host state was busy gaps={} host_keys={} host_mouse={} "
      "host_foreground={} host_list_check={} chrome_keys={} chrome_mouse={} registry={} qp_kept={} qp_canceled={} "
      "qp_commands_dropped={} holder=\"{}\" slow_holds=\"{}\"",
      gaps, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9], holder, slow);
}

void report_input_gaps(const Host& host) {
  std::shared_ptr<InputShared> input;
  {
    auto locked = lock_host_state(*host.shared);
    if (const InputState* state = locked->parts.find<InputState>()) input = state->shared;
  }
  if (!input) return;
  InputHookStats& stats = input->stats;
  Clock& clock = host.shared->clock;
  if (!hook_report_due(stats, clock)) return;

  InputGapReport report;
  const TrackedMutexStats lock_stats = host.shared->lock.stats();
  {
    // The lock keeps its totals: the report counts from the last one.
    auto locked = lock_host_state(*host.shared);
    if (QuickPasteState* view = quick_paste_state(*locked)) {
      const std::uint64_t before = std::min(view->reported_slow_holds, lock_stats.slow_hold_count);
      report.slow_holds = lock_stats.slow_hold_count - before;
      view->reported_slow_holds = lock_stats.slow_hold_count;
    }
  }
  report.slowest_site = lock_stats.longest_hold_site;
  report.slowest_us = lock_stats.longest_hold_us;
  const std::uint64_t now_us = host.shared->lock.clock_micros();
  report.slowest_seconds_ago =
      now_us > lock_stats.longest_hold_at_us ? (now_us - lock_stats.longest_hold_at_us) / 1'000'000 : 0;

  const auto taken = take_hook_report(stats, clock);
  if (!taken) return;
  const HookReportValues& v = *taken;
  // Busy keys, mouse and foreground events of the host, hook-slot misses,
  // the two registry counters, then the quick-paste resync outcomes.
  report.increases = {v[0], v[1], v[2], v[8], 0, 0, v[3] + v[4], v[5], v[6], v[7]};
  report.holder_us = stats.longest_busy_wait_us.exchange(0);
  const std::source_location site = stats.longest_busy_site.exchange(std::source_location{});
  if (report.holder_us != 0 || site.line() != 0) report.holder_site = site;
  log::target(kInputGapsTarget).debug("{}", input_gap_report_text(report));
}

}  // namespace vantrell
