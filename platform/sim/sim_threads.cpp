// Threads of the simulated session: identity, the work other threads leave
// for a thread, timed waits on the session's clock, and kernel events.

#include <atomic>

#include "platform/last_error.h"
#include "platform/sim/sim_session.h"

namespace vantrell::platform::sim {

namespace {

std::atomic<std::uint32_t> g_next_tid{1000};

std::uint32_t allocate_tid() { return g_next_tid.fetch_add(4); }

thread_local std::uint32_t t_tid = 0;

std::uint32_t this_thread_tid() {
  if (t_tid == 0) t_tid = allocate_tid();
  return t_tid;
}

}  // namespace

// Tells every session a thread worked with that the thread has ended, so its
// windows, hooks and hotkeys go with it.
struct SessionAccess {
  static void thread_exited(SimSession& s, std::uint32_t tid) { s.on_thread_exit(tid); }
};

namespace {

struct ThreadExitNotifier {
  std::vector<std::weak_ptr<SimSession>> sessions;
  ~ThreadExitNotifier() {
    for (auto& weak : sessions) {
      if (auto s = weak.lock()) SessionAccess::thread_exited(*s, t_tid);
    }
  }
};

thread_local ThreadExitNotifier t_exit_notifier;

}  // namespace

std::shared_ptr<SimSession> SimSession::create(SimOptions options) {
  auto session = std::shared_ptr<SimSession>(new SimSession(std::move(options)));
  return session;
}

bool SimSession::take_failure(SimOp op) {
  if (auto code = failures_.take(op)) {
    set_last_error(*code);
    return true;
  }
  return false;
}

ThreadState& SimSession::current_thread_locked() {
  const std::uint32_t tid = this_thread_tid();
  auto it = threads_.find(tid);
  if (it != threads_.end()) return it->second;
  ThreadState& t = threads_[tid];
  t.tid = tid;
  t.pid = options_.own_pid;
  t.live = true;
  t_exit_notifier.sessions.push_back(weak_from_this());
  return t;
}

ThreadState* SimSession::thread_locked(std::uint32_t tid) {
  auto it = threads_.find(tid);
  return it == threads_.end() ? nullptr : &it->second;
}

ThreadState& SimSession::new_thread_locked(std::uint32_t pid, bool live) {
  const std::uint32_t tid = allocate_tid();
  ThreadState& t = threads_[tid];
  t.tid = tid;
  t.pid = pid;
  t.live = live;
  t.has_queue = !live;
  return t;
}

void SimSession::on_thread_exit(std::uint32_t tid) {
  Lock lk(mu_);
  ThreadState* t = thread_locked(tid);
  if (t == nullptr) return;
  // Windows of the thread die with it, without messages: nobody is left to
  // receive them.
  std::vector<Hwnd> doomed;
  for (auto& [hwnd, w] : windows_) {
    if (w.tid == tid) doomed.push_back(hwnd);
  }
  for (Hwnd h : doomed) {
    if (window_locked(h) != nullptr) forget_window_locked(h);
  }
  std::erase_if(ll_hooks_, [&](const HookEntry& h) { return h.tid == tid; });
  std::erase_if(win_event_hooks_, [&](const WinEventHookEntry& h) { return h.tid == tid; });
  std::erase_if(hotkeys_, [&](const HotkeyEntry& h) { return h.tid == tid; });
  std::erase_if(timers_, [&](const Timer& tm) { return tm.tid == tid; });
  if (clipboard_.is_open && clipboard_.open_tid == tid) {
    clipboard_.is_open = false;
    if (clipboard_.changed_in_open) notify_clipboard_listeners_locked();
    clipboard_.changed_in_open = false;
  }
  for (auto& item : t->sent) item->state = SentItem::State::Abandoned;
  threads_.erase(tid);
  cv_.notify_all();
}

bool SimSession::wait_locked(Lock& lk, std::optional<SteadyTime> deadline) {
  if (!deadline) {
    cv_.wait(lk);
    return false;
  }
  return clock_->wait_until(lk, cv_, *deadline) == std::cv_status::timeout;
}

void SimSession::queue_item_locked(ThreadState& target, std::function<void()> run) {
  auto item = std::make_shared<SentItem>();
  item->run = std::move(run);
  target.sent.push_back(std::move(item));
  target.new_input = true;
  cv_.notify_all();
}

void SimSession::pump_sent_locked(Lock& lk, ThreadState& self) {
  while (!self.sent.empty()) {
    auto item = self.sent.front();
    self.sent.pop_front();
    if (item->state == SentItem::State::Abandoned) continue;
    item->state = SentItem::State::Running;
    lk.unlock();
    try {
      item->run();
    } catch (...) {
      // A callback that throws must not take the pump down; its caller only
      // learns that it ended.
    }
    lk.lock();
    item->state = SentItem::State::Done;
    cv_.notify_all();
  }
}

bool SimSession::run_on_thread_locked(Lock& lk, std::uint32_t tid, std::function<void()> run,
                                      std::optional<SteadyTime> start_deadline, bool pump_own) {
  ThreadState* target = thread_locked(tid);
  if (target == nullptr || !target->live) return false;
  ThreadState& self = current_thread_locked();
  if (tid == self.tid) {
    lk.unlock();
    run();
    lk.lock();
    return true;
  }
  auto item = std::make_shared<SentItem>();
  item->run = std::move(run);
  target->sent.push_back(item);
  target->new_input = true;
  cv_.notify_all();
  while (item->state != SentItem::State::Done) {
    if (item->state == SentItem::State::Abandoned) return false;
    if (pump_own && !self.sent.empty()) {
      pump_sent_locked(lk, self);
      continue;
    }
    if (item->state == SentItem::State::Queued) {
      if (thread_locked(tid) == nullptr) {
        item->state = SentItem::State::Abandoned;
        return false;
      }
      if (start_deadline && now() >= *start_deadline) {
        item->state = SentItem::State::Abandoned;
        return false;
      }
      wait_locked(lk, start_deadline);
    } else {
      wait_locked(lk, std::nullopt);
    }
  }
  return true;
}

std::uint32_t SimSession::current_thread_id() {
  Lock lk(mu_);
  return current_thread_locked().tid;
}

// ---- Kernel events ----

EventHandle SimSession::create_event(bool manual_reset, bool initially_signalled) {
  if (take_failure(SimOp::CreateEvent)) return 0;
  Lock lk(mu_);
  const EventHandle h = next_handle_++;
  events_[h] = EventState{manual_reset, initially_signalled};
  return h;
}

bool SimSession::set_event(EventHandle event) {
  Lock lk(mu_);
  auto it = events_.find(event);
  if (it == events_.end()) {
    set_last_error(kErrorInvalidHandle);
    return false;
  }
  it->second.signalled = true;
  cv_.notify_all();
  return true;
}

bool SimSession::reset_event(EventHandle event) {
  Lock lk(mu_);
  auto it = events_.find(event);
  if (it == events_.end()) {
    set_last_error(kErrorInvalidHandle);
    return false;
  }
  it->second.signalled = false;
  return true;
}

bool SimSession::close_handle(EventHandle event) {
  Lock lk(mu_);
  if (events_.erase(event) == 0) {
    set_last_error(kErrorInvalidHandle);
    return false;
  }
  cv_.notify_all();
  return true;
}

std::uint32_t SimSession::wait_for_event(EventHandle event, std::uint32_t timeout_ms) {
  Lock lk(mu_);
  std::optional<SteadyTime> deadline;
  if (timeout_ms != kInfinite) deadline = after(std::chrono::milliseconds(timeout_ms));
  for (;;) {
    auto it = events_.find(event);
    if (it == events_.end()) {
      set_last_error(kErrorInvalidHandle);
      return kWaitFailed;
    }
    if (it->second.signalled) {
      if (!it->second.manual) it->second.signalled = false;
      return 0;
    }
    if (deadline && now() >= *deadline) return kWaitTimeout;
    wait_locked(lk, deadline);
  }
}

namespace {

bool timer_due_for(const std::vector<Timer>& timers, std::uint32_t tid, SteadyTime now,
                   std::optional<SteadyTime>* next_due) {
  bool due = false;
  for (const Timer& t : timers) {
    if (t.tid != tid) continue;
    if (t.due <= now) due = true;
    if (next_due != nullptr && (!*next_due || t.due < **next_due)) *next_due = t.due;
  }
  return due;
}

}  // namespace

std::uint32_t SimSession::msg_wait_for_multiple(std::span<const EventHandle> events, std::uint32_t timeout_ms,
                                                std::uint32_t wake_mask, std::uint32_t flags) {
  if (take_failure(SimOp::MsgWait)) return kWaitFailed;
  Lock lk(mu_);
  ThreadState& self = current_thread_locked();
  self.has_queue = true;
  std::optional<SteadyTime> deadline;
  if (timeout_ms != kInfinite) deadline = after(std::chrono::milliseconds(timeout_ms));
  for (;;) {
    apply_due_effects_locked();
    for (std::size_t i = 0; i < events.size(); ++i) {
      auto it = events_.find(events[i]);
      if (it == events_.end()) {
        set_last_error(kErrorInvalidHandle);
        return kWaitFailed;
      }
      if (it->second.signalled) {
        if (!it->second.manual) it->second.signalled = false;
        return static_cast<std::uint32_t>(i);
      }
    }
    std::optional<SteadyTime> next_timer;
    const bool timer_due = timer_due_for(timers_, self.tid, now(), &next_timer);
    if (wake_mask != 0) {
      const bool queued = !self.posted.empty() || self.quit_posted || timer_due;
      const bool input = !self.sent.empty() || ((flags & kMwmoInputAvailable) != 0 ? queued : self.new_input);
      if (input) return static_cast<std::uint32_t>(events.size());
    }
    if (deadline && now() >= *deadline) return kWaitTimeout;
    std::optional<SteadyTime> wake = deadline;
    if (wake_mask != 0 && next_timer && (!wake || *next_timer < *wake)) wake = next_timer;
    if (pending_foreground_ && (!wake || pending_foreground_->due < *wake)) wake = pending_foreground_->due;
    wait_locked(lk, wake);
  }
}

}  // namespace vantrell::platform::sim
