// Low-level hook chains and window-event hooks of the simulated session.

#include <algorithm>

#include "platform/last_error.h"
#include "platform/sim/sim_session.h"

namespace vantrell::platform::sim {

namespace {

constexpr std::uint32_t kErrorInvalidHookHandle = 1404;
constexpr std::int32_t kHcAction = 0;

// One event travelling down a hook chain, shared by the threads whose hooks
// it visits one after the other.
struct ChainRun {
  std::vector<HookEntry> chain;  // the order of the calls: last installed first
  std::vector<bool> passed_on;   // the hook at this index called the next one itself
};

struct ChainFrame {
  ChainRun* run;
  std::size_t index;
};

thread_local std::vector<ChainFrame> t_chain_frames;

}  // namespace

// Runs the chain from `index`; the first hook that answers non-zero without
// passing the event on ends it.
struct HookChainRunner {
  static std::int64_t run_from(SimSession& s, ChainRun& run, std::size_t index, std::int32_t code,
                               std::uint64_t wparam, std::int64_t lparam) {
    for (std::size_t i = index; i < run.chain.size(); ++i) {
      std::optional<std::int64_t> answer = invoke(s, run, i, code, wparam, lparam);
      if (!answer) continue;  // the hook's thread did not answer in time
      if (run.passed_on[i] || *answer != 0) return *answer;
    }
    return 0;
  }

  static std::optional<std::int64_t> invoke(SimSession& s, ChainRun& run, std::size_t i, std::int32_t code,
                                            std::uint64_t wparam, std::int64_t lparam) {
    const HookEntry& entry = run.chain[i];
    auto result = std::make_shared<std::int64_t>(0);
    auto call = [&run, i, code, wparam, lparam, result, proc = entry.proc] {
      t_chain_frames.push_back(ChainFrame{&run, i});
      *result = proc(code, wparam, lparam);
      t_chain_frames.pop_back();
    };
    SimSession::Lock lk(s.mu_);
    const bool ran = s.run_on_thread_locked(lk, entry.tid, call, s.after(s.hook_timeout_), true);
    if (!ran) return std::nullopt;
    return *result;
  }
};

bool SimSession::run_hook_chain(std::int32_t kind, std::uint64_t wparam, std::int64_t lparam) {
  ChainRun run;
  {
    Lock lk(mu_);
    for (auto it = ll_hooks_.rbegin(); it != ll_hooks_.rend(); ++it) {
      if (it->kind == kind) run.chain.push_back(*it);
    }
  }
  run.passed_on.assign(run.chain.size(), false);
  return HookChainRunner::run_from(*this, run, 0, kHcAction, wparam, lparam) != 0;
}

HookHandle SimSession::set_windows_hook(std::int32_t kind, LowLevelHookProc proc) {
  if (take_failure(SimOp::SetWindowsHook)) return 0;
  if ((kind != kWhKeyboardLl && kind != kWhMouseLl) || !proc) {
    set_last_error(kErrorInvalidParameter);
    return 0;
  }
  Lock lk(mu_);
  const HookHandle h = next_handle_++;
  ll_hooks_.push_back(HookEntry{h, kind, current_thread_locked().tid, std::move(proc)});
  return h;
}

bool SimSession::unhook_windows_hook(HookHandle hook) {
  Lock lk(mu_);
  if (std::erase_if(ll_hooks_, [&](const HookEntry& e) { return e.handle == hook; }) == 0) {
    set_last_error(kErrorInvalidHookHandle);
    return false;
  }
  return true;
}

std::int64_t SimSession::call_next_hook(HookHandle hook, std::int32_t code, std::uint64_t wparam,
                                        std::int64_t lparam) {
  for (auto it = t_chain_frames.rbegin(); it != t_chain_frames.rend(); ++it) {
    ChainRun& run = *it->run;
    if (run.chain[it->index].handle != hook) continue;
    run.passed_on[it->index] = true;
    return HookChainRunner::run_from(*this, run, it->index + 1, code, wparam, lparam);
  }
  return 0;
}

HookHandle SimSession::set_win_event_hook(std::uint32_t event_min, std::uint32_t event_max, WinEventProc proc,
                                          std::uint32_t process_id, std::uint32_t thread_id, std::uint32_t flags) {
  if (take_failure(SimOp::SetWinEventHook)) return 0;
  if (!proc || event_min > event_max) {
    set_last_error(kErrorInvalidParameter);
    return 0;
  }
  Lock lk(mu_);
  ThreadState& self = current_thread_locked();
  const HookHandle h = next_handle_++;
  win_event_hooks_.push_back(
      WinEventHookEntry{h, event_min, event_max, process_id, thread_id, flags, self.tid, self.pid, std::move(proc)});
  return h;
}

bool SimSession::unhook_win_event(HookHandle hook) {
  Lock lk(mu_);
  if (std::erase_if(win_event_hooks_, [&](const WinEventHookEntry& e) { return e.handle == hook; }) == 0) {
    set_last_error(kErrorInvalidHookHandle);
    return false;
  }
  return true;
}

void SimSession::set_hook_timeout(std::chrono::milliseconds timeout) {
  Lock lk(mu_);
  hook_timeout_ = timeout;
}

std::size_t SimSession::hook_count(std::int32_t kind) {
  Lock lk(mu_);
  return static_cast<std::size_t>(
      std::count_if(ll_hooks_.begin(), ll_hooks_.end(), [&](const HookEntry& e) { return e.kind == kind; }));
}

}  // namespace vantrell::platform::sim
