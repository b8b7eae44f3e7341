// Foreground, activation and keyboard focus of the simulated session, and
// the window events they raise.

#include "platform/last_error.h"
#include "platform/sim/sim_session.h"

namespace vantrell::platform::sim {

namespace {

constexpr std::uint32_t kErrorInvalidWindowHandle = 1400;
// WM_ACTIVATE states.
constexpr std::uint64_t kWaInactive = 0;
constexpr std::uint64_t kWaActive = 1;
constexpr std::uint64_t kWaClickActive = 2;
// Object and child ids of an event about the window itself.
constexpr std::int32_t kObjIdWindow = 0;
constexpr std::int32_t kChildIdSelf = 0;

}  // namespace

void SimSession::raise_win_event_locked(std::uint32_t event, Hwnd hwnd) {
  Window* w = window_locked(hwnd);
  const std::uint32_t event_pid = w == nullptr ? 0 : w->pid;
  const std::uint32_t event_tid = w == nullptr ? 0 : w->tid;
  const auto event_time =
      static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch()).count());
  for (const WinEventHookEntry& hook : win_event_hooks_) {
    if (event < hook.event_min || event > hook.event_max) continue;
    if (hook.pid_filter != 0 && hook.pid_filter != event_pid) continue;
    if (hook.tid_filter != 0 && hook.tid_filter != event_tid) continue;
    if ((hook.flags & kWinEventSkipOwnProcess) != 0 && hook.pid == event_pid) continue;
    ThreadState* t = thread_locked(hook.tid);
    if (t == nullptr || !t->live) continue;
    queue_item_locked(*t, [proc = hook.proc, handle = hook.handle, event, hwnd, event_tid, event_time] {
      proc(handle, event, hwnd, kObjIdWindow, kChildIdSelf, event_tid, event_time);
    });
  }
}

void SimSession::activate_locked(Hwnd hwnd, bool by_user) {
  const Hwnd root = root_locked(hwnd);
  Window* rw = window_locked(root);
  if (rw == nullptr) return;
  pending_foreground_.reset();
  raise_locked(root);
  const Hwnd old = foreground_;
  foreground_ = root;
  ThreadState* nt = thread_locked(rw->tid);
  if (nt != nullptr) {
    nt->active = root;
    bool focus_inside = nt->focus == root;
    for (Window* f = window_locked(nt->focus); f != nullptr && !focus_inside && f->parent != 0;) {
      focus_inside = f->parent == root;
      f = window_locked(f->parent);
    }
    if (!focus_inside) nt->focus = root;
  }
  if (old == root) return;
  if (Window* ow = window_locked(old)) {
    ThreadState* ot = thread_locked(ow->tid);
    if (ot != nullptr && ot != nt) {
      ot->active = 0;
      ot->focus = 0;
    }
    queue_notify_locked(old, kWmActivate, kWaInactive, static_cast<std::int64_t>(root));
  }
  queue_notify_locked(root, kWmActivate, by_user ? kWaClickActive : kWaActive, static_cast<std::int64_t>(old));
  raise_win_event_locked(kEventSystemForeground, root);
  cv_.notify_all();
}

void SimSession::apply_due_effects_locked() {
  if (pending_foreground_ && now() >= pending_foreground_->due) {
    const Hwnd h = pending_foreground_->hwnd;
    pending_foreground_.reset();
    if (window_locked(h) != nullptr) activate_locked(h, false);
  }
}

Hwnd SimSession::foreground_window() {
  Lock lk(mu_);
  apply_due_effects_locked();
  return foreground_;
}

bool SimSession::set_foreground_window(Hwnd window) {
  Lock lk(mu_);
  apply_due_effects_locked();
  Window* w = window_locked(window);
  if (w == nullptr) {
    set_last_error(kErrorInvalidWindowHandle);
    return false;
  }
  if (root_locked(window) == foreground_) return true;
  switch (foreground_policy_) {
    case ForegroundPolicy::Accept:
      activate_locked(window, false);
      return true;
    case ForegroundPolicy::Refuse:
      return false;
    case ForegroundPolicy::Delay:
      pending_foreground_ = PendingForeground{window, after(foreground_delay_)};
      cv_.notify_all();
      return true;
  }
  return false;
}

Hwnd SimSession::set_active_window(Hwnd window) {
  Lock lk(mu_);
  ThreadState& self = current_thread_locked();
  Window* w = window_locked(window);
  if (window != 0 && (w == nullptr || w->tid != self.tid)) {
    set_last_error(w == nullptr ? kErrorInvalidWindowHandle : kErrorAccessDenied);
    return 0;
  }
  const Hwnd previous = self.active;
  if (window == 0) {
    self.active = 0;
    return previous;
  }
  const Hwnd root = root_locked(window);
  Window* fw = window_locked(foreground_);
  if (fw != nullptr && fw->tid == self.tid) {
    activate_locked(root, false);
  } else {
    self.active = root;
  }
  return previous;
}

Hwnd SimSession::set_focus(Hwnd window) {
  Lock lk(mu_);
  ThreadState& self = current_thread_locked();
  const Hwnd previous = self.focus;
  if (window == 0) {
    self.focus = 0;
    return previous;
  }
  Window* w = window_locked(window);
  if (w == nullptr || w->tid != self.tid) {
    set_last_error(w == nullptr ? kErrorInvalidWindowHandle : kErrorAccessDenied);
    return 0;
  }
  const Hwnd root = root_locked(window);
  if (self.active != root) {
    Window* fw = window_locked(foreground_);
    if (fw != nullptr && fw->tid == self.tid) {
      activate_locked(root, false);
    } else {
      self.active = root;
    }
  }
  self.focus = window;
  if (previous != window) {
    queue_notify_locked(previous, kWmKillFocus, window, 0);
    queue_notify_locked(window, kWmSetFocus, previous, 0);
  }
  return previous;
}

Hwnd SimSession::active_window() {
  Lock lk(mu_);
  apply_due_effects_locked();
  return current_thread_locked().active;
}

Hwnd SimSession::focus_window() {
  Lock lk(mu_);
  apply_due_effects_locked();
  return current_thread_locked().focus;
}

std::optional<GuiThreadInfo> SimSession::gui_thread_info(std::uint32_t thread_id) {
  if (take_failure(SimOp::GuiThreadInfo)) return std::nullopt;
  Lock lk(mu_);
  apply_due_effects_locked();
  if (thread_id == 0) {
    Window* fw = window_locked(foreground_);
    if (fw == nullptr) return GuiThreadInfo{};
    thread_id = fw->tid;
  }
  ThreadState* t = thread_locked(thread_id);
  if (t == nullptr) {
    set_last_error(kErrorInvalidParameter);
    return std::nullopt;
  }
  GuiThreadInfo info;
  info.flags = t->gui_flags;
  info.active = t->active;
  info.focus = t->focus;
  info.capture = t->capture;
  info.menu_owner = t->menu_owner;
  info.move_size = t->move_size;
  return info;
}

void SimSession::set_foreground_policy(ForegroundPolicy policy, std::chrono::milliseconds delay) {
  Lock lk(mu_);
  foreground_policy_ = policy;
  foreground_delay_ = delay;
}

void SimSession::user_activate(Hwnd window) {
  Lock lk(mu_);
  Window* w = window_locked(window);
  if (w == nullptr) return;
  const Hwnd root = root_locked(window);
  Window* rw = window_locked(root);
  if ((rw->style & kWsMinimize) != 0) {
    rw->style &= ~kWsMinimize;
    raise_win_event_locked(kEventSystemMinimizeEnd, root);
  }
  rw->style |= kWsVisible;
  activate_locked(window, true);
}

void SimSession::user_minimize(Hwnd window) {
  Lock lk(mu_);
  Window* w = window_locked(window);
  if (w == nullptr) return;
  w->style |= kWsMinimize;
  raise_win_event_locked(kEventSystemMinimizeStart, window);
  if (foreground_ == root_locked(window)) {
    const Hwnd next = next_activation_candidate_locked(foreground_);
    foreground_ = 0;
    if (next != 0) activate_locked(next, false);
  }
  cv_.notify_all();
}

void SimSession::set_menu_mode(Hwnd window, std::uint32_t flags, Hwnd menu_owner, bool sticky) {
  Lock lk(mu_);
  Window* w = window_locked(window);
  if (w == nullptr) return;
  ThreadState* t = thread_locked(w->tid);
  if (t == nullptr) return;
  t->gui_flags = (t->gui_flags & ~(kGuiInMenuMode | kGuiSystemMenuMode | kGuiPopupMenuMode)) | flags;
  t->menu_owner = flags == 0 ? 0 : menu_owner;
  t->menu_sticky = sticky && flags != 0;
}

}  // namespace vantrell::platform::sim
