// Window procedures of simulated windows: the subclass chain, the default
// procedure, scripted windows of other programs, and notifications.

#include <algorithm>

#include "platform/last_error.h"
#include "platform/sim/sim_session.h"

namespace vantrell::platform::sim {

namespace {

constexpr std::int64_t kMaActivate = 1;

// One message on its way down a window's subclass chain. The chain is the
// one installed when the message arrived; subclasses removed meanwhile are
// skipped.
struct ChainFrame {
  Hwnd hwnd = 0;
  std::vector<Subclass> chain;  // the order of the calls: last installed first
  std::size_t next = 0;
  WindowProc proc;
};

thread_local std::vector<ChainFrame*> t_frames;

std::int16_t low_word(std::int64_t v) { return static_cast<std::int16_t>(v & 0xFFFF); }
std::int16_t high_word(std::int64_t v) { return static_cast<std::int16_t>((v >> 16) & 0xFFFF); }

}  // namespace

std::int64_t SimSession::call_window_proc(Hwnd hwnd, std::uint32_t message, std::uint64_t wparam,
                                          std::int64_t lparam) {
  ChainFrame frame;
  {
    Lock lk(mu_);
    Window* w = window_locked(hwnd);
    if (w == nullptr) return 0;
    ThreadState* t = thread_locked(w->tid);
    if (t == nullptr || !t->live) {
      lk.unlock();
      return scripted_answer(hwnd, message, wparam, lparam, true);
    }
    frame.hwnd = hwnd;
    frame.chain.assign(w->subclasses.rbegin(), w->subclasses.rend());
    frame.proc = w->proc;
  }
  t_frames.push_back(&frame);
  struct Pop {
    ~Pop() { t_frames.pop_back(); }
  } pop;
  return def_subclass_proc(hwnd, message, wparam, lparam);
}

std::int64_t SimSession::def_subclass_proc(Hwnd window, std::uint32_t message, std::uint64_t wparam,
                                           std::int64_t lparam) {
  ChainFrame* frame = nullptr;
  for (auto it = t_frames.rbegin(); it != t_frames.rend(); ++it) {
    if ((*it)->hwnd == window) {
      frame = *it;
      break;
    }
  }
  if (frame == nullptr) return def_window_proc(window, message, wparam, lparam);
  while (frame->next < frame->chain.size()) {
    const Subclass s = frame->chain[frame->next++];
    std::optional<std::uint64_t> ref;
    {
      Lock lk(mu_);
      if (Window* w = window_locked(window)) {
        for (const Subclass& current : w->subclasses) {
          if (current.proc == s.proc && current.id == s.id) ref = current.ref_data;
        }
      }
    }
    if (!ref) continue;  // removed while the message travelled
    return s.proc(window, message, wparam, lparam, s.id, *ref);
  }
  if (frame->proc) return frame->proc(window, message, wparam, lparam);
  return def_window_proc(window, message, wparam, lparam);
}

WindowProc SimSession::set_window_proc(Hwnd window, WindowProc proc) {
  Lock lk(mu_);
  Window* w = window_locked(window);
  if (w == nullptr) {
    set_last_error(1400);
    return nullptr;
  }
  WindowProc previous = std::move(w->proc);
  w->proc = std::move(proc);
  return previous;
}

bool SimSession::release_capture() {
  Lock lk(mu_);
  current_thread_locked().capture = 0;
  return true;
}

bool SimSession::set_window_subclass(Hwnd window, SubclassProc proc, std::uint64_t id, std::uint64_t ref_data) {
  if (take_failure(SimOp::SetWindowSubclass)) return false;
  Lock lk(mu_);
  Window* w = window_locked(window);
  if (w == nullptr || proc == nullptr || w->tid != current_thread_locked().tid) {
    set_last_error(w == nullptr ? 1400 : kErrorAccessDenied);
    return false;
  }
  for (Subclass& s : w->subclasses) {
    if (s.proc == proc && s.id == id) {
      s.ref_data = ref_data;
      return true;
    }
  }
  w->subclasses.push_back(Subclass{proc, id, ref_data});
  return true;
}

std::optional<std::uint64_t> SimSession::get_window_subclass(Hwnd window, SubclassProc proc, std::uint64_t id) {
  Lock lk(mu_);
  Window* w = window_locked(window);
  if (w == nullptr) return std::nullopt;
  for (const Subclass& s : w->subclasses) {
    if (s.proc == proc && s.id == id) return s.ref_data;
  }
  return std::nullopt;
}

bool SimSession::remove_window_subclass(Hwnd window, SubclassProc proc, std::uint64_t id) {
  Lock lk(mu_);
  Window* w = window_locked(window);
  if (w == nullptr) return false;
  return std::erase_if(w->subclasses, [&](const Subclass& s) { return s.proc == proc && s.id == id; }) > 0;
}

std::int64_t SimSession::def_window_proc(Hwnd window, std::uint32_t message, std::uint64_t wparam,
                                         std::int64_t lparam) {
  switch (message) {
    case kWmNcCreate:
      return 1;
    case kWmNcCalcSize: {
      if (wparam == 0 || lparam == 0) return 0;
      auto* params = reinterpret_cast<NcCalcSizeParams*>(static_cast<std::intptr_t>(lparam));
      Lock lk(mu_);
      Window* w = window_locked(window);
      if (w == nullptr) return 0;
      Window probe;
      probe.style = w->style;
      compute_default_insets_locked(probe);
      Rect& r = params->rects[0];
      r = Rect{r.left + probe.insets.left, r.top + probe.insets.top, r.right - probe.insets.right,
               r.bottom - probe.insets.bottom};
      return 0;
    }
    case kWmNcHitTest: {
      const Point p{low_word(lparam), high_word(lparam)};
      Lock lk(mu_);
      Window* w = window_locked(window);
      return w == nullptr ? kHtNowhere : default_hit_test_locked(*w, p);
    }
    case kWmNcLButtonDown: {
      // A press on the caption moves the window, one on a sizing border
      // sizes it: both through the system command, which the window sees.
      const auto hit = static_cast<std::int64_t>(wparam);
      if (hit == kHtCaption) {
        call_window_proc(window, kWmSysCommand, kScMove | static_cast<std::uint32_t>(kHtCaption), lparam);
      } else if (hit >= kHtLeft && hit <= kHtBottomRight) {
        call_window_proc(window, kWmSysCommand, kScSize | static_cast<std::uint32_t>(hit - 9), lparam);
      }
      return 0;
    }
    case kWmNcLButtonDblClk: {
      if (static_cast<std::int64_t>(wparam) == kHtCaption) {
        bool maximizable = false;
        bool zoomed = false;
        {
          Lock lk(mu_);
          if (Window* w = window_locked(window)) {
            maximizable = (w->style & kWsMaximizeBox) != 0;
            zoomed = (w->style & kWsMaximize) != 0;
          }
        }
        if (zoomed) {
          call_window_proc(window, kWmSysCommand, kScRestore, lparam);
        } else if (maximizable) {
          call_window_proc(window, kWmSysCommand, kScMaximize, lparam);
        }
      }
      return 0;
    }
    case kWmSysCommand: {
      const auto command = static_cast<std::uint32_t>(wparam);
      switch (command & 0xFFF0) {
        case kScMove:
        case kScSize:
          return run_move_size_loop(window, command);
        case kScMinimize:
          show_window(window, kSwMinimize);
          return 0;
        case kScMaximize:
          show_window(window, kSwMaximize);
          return 0;
        case kScRestore:
          show_window(window, kSwRestore);
          return 0;
        case kScClose:
          call_window_proc(window, kWmClose, 0, 0);
          return 0;
        default:
          return 0;
      }
    }
    case kWmPrint:
      print_window(window, static_cast<GdiHandle>(wparam));
      return 0;
    case kWmWindowPosChanged: {
      if (lparam == 0) return 0;
      const WindowPos pos = *reinterpret_cast<const WindowPos*>(static_cast<std::intptr_t>(lparam));
      std::optional<Rect> client;
      {
        Lock lk(mu_);
        Window* w = window_locked(window);
        if (w == nullptr) return 0;
        client = Rect{w->rect.left + w->insets.left, w->rect.top + w->insets.top,
                      w->rect.right - w->insets.right, w->rect.bottom - w->insets.bottom};
      }
      if ((pos.flags & kSwpNoMove) == 0) {
        call_window_proc(window, kWmMove, 0,
                         (static_cast<std::int64_t>(client->top & 0xFFFF) << 16) | (client->left & 0xFFFF));
      }
      if ((pos.flags & kSwpNoSize) == 0) {
        call_window_proc(window, kWmSize, 0,
                         (static_cast<std::int64_t>(std::max(0, client->height()) & 0xFFFF) << 16) |
                             (std::max(0, client->width()) & 0xFFFF));
      }
      return 0;
    }
    case kWmClose:
      destroy_window(window);
      return 0;
    case kWmMouseActivate:
      return kMaActivate;
    case kWmCancelMode: {
      Lock lk(mu_);
      Window* w = window_locked(window);
      if (w == nullptr) return 0;
      if (ThreadState* t = thread_locked(w->tid); t != nullptr && !t->menu_sticky) {
        t->gui_flags &= ~(kGuiInMenuMode | kGuiSystemMenuMode | kGuiPopupMenuMode);
        t->menu_owner = 0;
      }
      return 0;
    }
    default:
      return 0;
  }
}

std::int64_t SimSession::default_hit_test_locked(const Window& w, Point p) {
  const Rect r = screen_rect_locked(w);
  if (!r.contains(p)) return kHtNowhere;
  const Rect c = client_screen_rect_locked(w);
  if (c.contains(p)) return kHtClient;
  // The sizing band is the frame's thickness on each side.
  const std::int32_t band = w.insets.left;
  if ((w.style & kWsThickFrame) != 0 && (w.style & (kWsMaximize | kWsMinimize)) == 0 && band > 0) {
    const bool left = p.x < r.left + band;
    const bool right = p.x >= r.right - band;
    const bool top = p.y < r.top + band;
    const bool bottom = p.y >= r.bottom - band;
    if (top) return left ? kHtTopLeft : (right ? kHtTopRight : kHtTop);
    if (bottom) return left ? kHtBottomLeft : (right ? kHtBottomRight : kHtBottom);
    if (left) return kHtLeft;
    if (right) return kHtRight;
  }
  if ((w.style & kWsCaption) == kWsCaption && p.y < c.top) return kHtCaption;
  return kHtBorder;
}

std::int64_t SimSession::scripted_answer(Hwnd hwnd, std::uint32_t message, std::uint64_t wparam,
                                         std::int64_t lparam, bool sent) {
  ScriptedHandler handler;
  {
    Lock lk(mu_);
    Window* w = window_locked(hwnd);
    if (w == nullptr) return 0;
    w->received_messages.push_back(ReceivedMessage{message, wparam, lparam, sent});
    handler = w->scripted;
  }
  if (handler) {
    if (auto answer = handler(message, wparam, lparam)) return *answer;
  }
  return def_window_proc(hwnd, message, wparam, lparam);
}

void SimSession::queue_notify_locked(Hwnd hwnd, std::uint32_t message, std::uint64_t wparam, std::int64_t lparam,
                                     std::shared_ptr<void> payload) {
  Window* w = window_locked(hwnd);
  if (w == nullptr) return;
  ThreadState* t = thread_locked(w->tid);
  if (t == nullptr) return;
  if (!t->live) {
    w->received_messages.push_back(ReceivedMessage{message, wparam, lparam, true});
    return;
  }
  queue_item_locked(*t, [this, hwnd, message, wparam, lparam, payload] {
    call_window_proc(hwnd, message, wparam, lparam);
  });
}

void SimSession::notify_window(Lock& lk, Hwnd hwnd, std::uint32_t message, std::uint64_t wparam,
                               std::int64_t lparam, std::shared_ptr<void> payload) {
  Window* w = window_locked(hwnd);
  if (w == nullptr) return;
  ThreadState* t = thread_locked(w->tid);
  if (t == nullptr) return;
  if (!t->live) {
    lk.unlock();
    scripted_answer(hwnd, message, wparam, lparam, true);
    lk.lock();
    return;
  }
  if (t->tid == current_thread_locked().tid) {
    lk.unlock();
    call_window_proc(hwnd, message, wparam, lparam);
    lk.lock();
    return;
  }
  queue_notify_locked(hwnd, message, wparam, lparam, std::move(payload));
}

}  // namespace vantrell::platform::sim
