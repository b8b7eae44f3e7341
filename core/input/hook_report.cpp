#include "core/input/hook_report.h"


namespace vantrell {
namespace {

constexpr auto kReportInterval = std::chrono::seconds(10);

HookReportValues tracked_values(const InputHookStats& stats) {
  const std::uint64_t missed = missed_input_count();
  return {stats.keyboard_busy.load(),
          stats.mouse_busy.load(),
          stats.foreground_busy.load(),
          stats.keyboard_registry_busy.load(),
          stats.mouse_registry_busy.load(),
          stats.resync_kept.load(),
          stats.resync_dropped.load(),
          stats.dropped_commands.load(),
          missed > stats.missed_input_base ? missed - stats.missed_input_base : 0};
}

class GuardHold {
 public:
  explicit GuardHold(std::atomic<bool>& guard) : guard_(guard), held_(!guard.exchange(true)) {}
  ~GuardHold() {
    if (held_) guard_.store(false);
  }
  GuardHold(const GuardHold&) = delete;
  GuardHold& operator=(const GuardHold&) = delete;
  bool held() const { return held_; }

 private:
  std::atomic<bool>& guard_;
  bool held_;
};

}  // namespace

bool hook_report_due(InputHookStats& stats, Clock& clock) {
  GuardHold guard(stats.report_guard);
  if (!guard.held()) return false;
  if (tracked_values(stats) == stats.snapshot) return false;
  return !stats.last_report || clock.steady_now() - *stats.last_report >= kReportInterval;
}

std::optional<HookReportValues> take_hook_report(InputHookStats& stats, Clock& clock) {
  GuardHold guard(stats.report_guard);
  if (!guard.held()) return std::nullopt;
  const HookReportValues now = tracked_values(stats);
  HookReportValues differences{};
  for (std::size_t i = 0; i < now.size(); ++i) differences[i] = now[i] - stats.snapshot[i];
  stats.snapshot = now;
  stats.last_report = clock.steady_now();
  return differences;
}

}  // namespace vantrell
