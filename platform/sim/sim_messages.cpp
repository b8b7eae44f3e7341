// Posting, sending and retrieving messages in the simulated session.

#include "platform/last_error.h"
#include "platform/sim/sim_session.h"

namespace vantrell::platform::sim {

namespace {

constexpr std::uint32_t kErrorInvalidWindowHandle = 1400;
constexpr std::uint32_t kErrorInvalidThreadId = 1444;
// A window filter that selects messages posted to the thread itself.
constexpr Hwnd kThreadMessagesOnly = ~Hwnd{0};

bool in_range(std::uint32_t message, std::uint32_t first, std::uint32_t last) {
  if (first == 0 && last == 0) return true;
  return message >= first && message <= last;
}

}  // namespace

bool SimSession::post_message(Hwnd window, std::uint32_t message, std::uint64_t wparam, std::int64_t lparam) {
  if (take_failure(SimOp::PostMessage)) return false;
  Lock lk(mu_);
  if (window == 0) {
    ThreadState& self = current_thread_locked();
    self.has_queue = true;
    self.posted.push_back(Msg{0, message, wparam, lparam, 0, cursor_});
    self.new_input = true;
    cv_.notify_all();
    return true;
  }
  Window* w = window_locked(window);
  if (w == nullptr) {
    set_last_error(kErrorInvalidWindowHandle);
    return false;
  }
  ThreadState* t = thread_locked(w->tid);
  if (t == nullptr) {
    set_last_error(kErrorInvalidWindowHandle);
    return false;
  }
  if (!t->live) {
    w->received_messages.push_back(ReceivedMessage{message, wparam, lparam, false});
    return true;
  }
  t->posted.push_back(Msg{window, message, wparam, lparam, 0, cursor_});
  t->has_queue = true;
  t->new_input = true;
  cv_.notify_all();
  return true;
}

bool SimSession::post_thread_message(std::uint32_t thread_id, std::uint32_t message, std::uint64_t wparam,
                                     std::int64_t lparam) {
  if (take_failure(SimOp::PostThreadMessage)) return false;
  Lock lk(mu_);
  ThreadState* t = thread_locked(thread_id);
  if (t == nullptr || !t->has_queue) {
    set_last_error(kErrorInvalidThreadId);
    return false;
  }
  if (!t->live) return true;  // a scripted thread takes it and ignores it
  t->posted.push_back(Msg{0, message, wparam, lparam, 0, cursor_});
  t->new_input = true;
  cv_.notify_all();
  return true;
}

void SimSession::post_quit_message(std::int32_t exit_code) {
  Lock lk(mu_);
  ThreadState& self = current_thread_locked();
  self.has_queue = true;
  self.quit_posted = true;
  self.quit_code = exit_code;
  self.new_input = true;
  cv_.notify_all();
}

std::int64_t SimSession::send_message(Hwnd window, std::uint32_t message, std::uint64_t wparam,
                                      std::int64_t lparam) {
  return send_message_timeout(window, message, wparam, lparam, 0, kInfinite).result;
}

Messages::SendResult SimSession::send_message_timeout(Hwnd window, std::uint32_t message, std::uint64_t wparam,
                                                      std::int64_t lparam, std::uint32_t flags,
                                                      std::uint32_t timeout_ms) {
  Lock lk(mu_);
  std::optional<SteadyTime> deadline;
  if (timeout_ms != kInfinite) deadline = after(std::chrono::milliseconds(timeout_ms));
  Window* w = window_locked(window);
  if (w == nullptr) {
    set_last_error(kErrorInvalidWindowHandle);
    return {};
  }
  ThreadState& self = current_thread_locked();
  ThreadState* target = thread_locked(w->tid);
  const bool live = target != nullptr && target->live;
  if (w->hung && (live ? w->tid != self.tid : true)) {
    if ((flags & kSmtoAbortIfHung) != 0) {
      set_last_error(kErrorTimeout);
      return {};
    }
    // A hung window answers nothing until it recovers or the time-out ends.
    for (;;) {
      w = window_locked(window);
      if (w == nullptr) {
        set_last_error(kErrorInvalidWindowHandle);
        return {};
      }
      if (!w->hung) break;
      if (deadline && now() >= *deadline) {
        set_last_error(kErrorTimeout);
        return {};
      }
      wait_locked(lk, deadline);
    }
  }
  if (!live) {
    lk.unlock();
    return {true, scripted_answer(window, message, wparam, lparam, true)};
  }
  if (w->tid == self.tid) {
    lk.unlock();
    return {true, call_window_proc(window, message, wparam, lparam)};
  }
  auto result = std::make_shared<std::int64_t>(0);
  const bool ran = run_on_thread_locked(
      lk, w->tid, [this, result, window, message, wparam, lparam] {
        *result = call_window_proc(window, message, wparam, lparam);
      },
      deadline, (flags & kSmtoBlock) == 0);
  if (!ran) {
    set_last_error(window_locked(window) == nullptr ? kErrorInvalidWindowHandle : kErrorTimeout);
    return {};
  }
  return {true, *result};
}

bool SimSession::peek_message(Msg& out, Hwnd window, std::uint32_t first, std::uint32_t last,
                              std::uint32_t remove) {
  Lock lk(mu_);
  ThreadState& self = current_thread_locked();
  self.has_queue = true;
  apply_due_effects_locked();
  pump_sent_locked(lk, self);
  self.new_input = false;
  auto matches = [&](const Msg& m) {
    if (!in_range(m.message, first, last)) return false;
    if (window == 0) return true;
    if (window == kThreadMessagesOnly) return m.hwnd == 0;
    if (m.hwnd == window) return true;
    for (Hwnd p = m.hwnd; p != 0;) {
      Window* pw = window_locked(p);
      if (pw == nullptr) break;
      p = pw->parent;
      if (p == window) return true;
    }
    return false;
  };
  for (auto it = self.posted.begin(); it != self.posted.end(); ++it) {
    if (!matches(*it)) continue;
    out = *it;
    if ((remove & kPmRemove) != 0) self.posted.erase(it);
    return true;
  }
  const SteadyTime t_now = now();
  for (Timer& t : timers_) {
    if (t.tid != self.tid || t.due > t_now) continue;
    Msg m{t.hwnd, kWmTimer, t.id, 0, 0, cursor_};
    if (!matches(m)) continue;
    out = m;
    if ((remove & kPmRemove) != 0) t.due = t_now + std::chrono::milliseconds(t.interval_ms);
    return true;
  }
  if (self.quit_posted && in_range(kWmQuit, first, last)) {
    out = Msg{0, kWmQuit, static_cast<std::uint64_t>(static_cast<std::int64_t>(self.quit_code)), 0, 0, cursor_};
    if ((remove & kPmRemove) != 0) self.quit_posted = false;
    return true;
  }
  return false;
}

std::int32_t SimSession::get_message(Msg& out, Hwnd window, std::uint32_t first, std::uint32_t last) {
  if (take_failure(SimOp::GetMessage)) return -1;
  for (;;) {
    if (peek_message(out, window, first, last, kPmRemove)) return out.message == kWmQuit ? 0 : 1;
    Lock lk(mu_);
    ThreadState& self = current_thread_locked();
    if (!self.sent.empty() || self.new_input) continue;
    std::optional<SteadyTime> wake;
    for (const Timer& t : timers_) {
      if (t.tid == self.tid && (!wake || t.due < *wake)) wake = t.due;
    }
    if (pending_foreground_ && (!wake || pending_foreground_->due < *wake)) wake = pending_foreground_->due;
    wait_locked(lk, wake);
  }
}

bool SimSession::translate_message(const Msg& msg) {
  return msg.message == kWmKeyDown || msg.message == kWmSysKeyDown;
}

std::int64_t SimSession::dispatch_message(const Msg& msg) {
  if (msg.message == kWmTimer) {
    TimerProc proc;
    {
      Lock lk(mu_);
      for (const Timer& t : timers_) {
        if (t.hwnd == msg.hwnd && t.id == msg.wparam) proc = t.proc;
      }
    }
    if (proc) {
      proc(msg.hwnd, msg.wparam);
      return 0;
    }
  }
  if (msg.hwnd == 0) return 0;
  {
    Lock lk(mu_);
    Window* w = window_locked(msg.hwnd);
    if (w == nullptr) {
      set_last_error(kErrorInvalidWindowHandle);
      return 0;
    }
    if (w->tid != current_thread_locked().tid) {
      set_last_error(kErrorAccessDenied);
      return 0;
    }
  }
  return call_window_proc(msg.hwnd, msg.message, msg.wparam, msg.lparam);
}

}  // namespace vantrell::platform::sim
