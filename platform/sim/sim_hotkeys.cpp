// The system-wide hotkey table of the simulated session.

#include "platform/hotkeys.h"
#include "platform/last_error.h"
#include "platform/sim/sim_session.h"

namespace vantrell::platform::sim {

namespace {

constexpr std::uint32_t kErrorInvalidWindowHandle = 1400;
constexpr std::uint32_t kErrorWindowOfOtherThread = 1408;
constexpr std::uint32_t kErrorHotkeyNotRegistered = 1419;
constexpr std::uint32_t kModifierMask = kModAlt | kModControl | kModShift | kModWin;

}  // namespace

bool SimSession::register_hotkey(Hwnd window, std::int32_t id, std::uint32_t modifiers, std::uint32_t vk) {
  if (take_failure(SimOp::RegisterHotkey)) return false;
  Lock lk(mu_);
  ThreadState& self = current_thread_locked();
  if (window != 0) {
    Window* w = window_locked(window);
    if (w == nullptr) {
      set_last_error(kErrorInvalidWindowHandle);
      return false;
    }
    if (w->tid != self.tid) {
      set_last_error(kErrorWindowOfOtherThread);
      return false;
    }
  }
  for (const HotkeyEntry& e : hotkeys_) {
    const bool same_keys = (e.modifiers & kModifierMask) == (modifiers & kModifierMask) && e.vk == vk;
    const bool same_id = e.id == id && (window != 0 ? e.hwnd == window : (e.hwnd == 0 && e.tid == self.tid));
    if (same_keys || same_id) {
      set_last_error(kErrorHotkeyAlreadyRegistered);
      return false;
    }
  }
  hotkeys_.push_back(HotkeyEntry{window, self.tid, self.pid, id, modifiers, vk});
  return true;
}

bool SimSession::unregister_hotkey(Hwnd window, std::int32_t id) {
  Lock lk(mu_);
  const std::uint32_t tid = current_thread_locked().tid;
  const auto removed = std::erase_if(hotkeys_, [&](const HotkeyEntry& e) {
    return e.id == id && (window != 0 ? e.hwnd == window : (e.hwnd == 0 && e.tid == tid));
  });
  if (removed == 0) {
    set_last_error(kErrorHotkeyNotRegistered);
    return false;
  }
  return true;
}

bool SimSession::fire_hotkey_locked(std::uint16_t vk, bool repeat) {
  const std::uint32_t mods = current_modifiers_locked();
  for (const HotkeyEntry& e : hotkeys_) {
    if ((e.modifiers & kModifierMask) != mods || e.vk != vk) continue;
    if (repeat && (e.modifiers & kModNoRepeat) != 0) return true;  // taken, not reported again
    const auto lparam = static_cast<std::int64_t>(mods | (static_cast<std::uint32_t>(vk) << 16));
    const auto wparam = static_cast<std::uint64_t>(static_cast<std::int64_t>(e.id));
    if (e.hwnd != 0) {
      Window* w = window_locked(e.hwnd);
      ThreadState* t = w == nullptr ? nullptr : thread_locked(w->tid);
      if (t != nullptr && t->live) {
        t->posted.push_back(Msg{e.hwnd, kWmHotkey, wparam, lparam, 0, cursor_});
        t->new_input = true;
      } else if (w != nullptr) {
        w->received_messages.push_back(ReceivedMessage{kWmHotkey, wparam, lparam, false});
      }
    } else if (ThreadState* t = thread_locked(e.tid); t != nullptr && t->live) {
      t->posted.push_back(Msg{0, kWmHotkey, wparam, lparam, 0, cursor_});
      t->new_input = true;
    }
    cv_.notify_all();
    return true;
  }
  return false;
}

void SimSession::occupy_hotkey(std::uint32_t modifiers, std::uint32_t vk, std::uint32_t pid) {
  Lock lk(mu_);
  auto it = program_threads_.find(pid);
  hotkeys_.push_back(HotkeyEntry{0, it == program_threads_.end() ? 0 : it->second, pid,
                                 static_cast<std::int32_t>(hotkeys_.size() + 1), modifiers, vk});
}

std::vector<HotkeyEntry> SimSession::hotkeys() {
  Lock lk(mu_);
  return hotkeys_;
}

}  // namespace vantrell::platform::sim
