#include "core/paste/paste_target.h"

#include <algorithm>
#include <chrono>

#include "core/base/log.h"
#include "platform/last_error.h"
#include "platform/clipboard.h"
#include "platform/messages.h"
#include "platform/processes.h"
#include "platform/window_system.h"

namespace vantrell {

namespace {

using namespace std::chrono_literals;

constexpr auto kActivationWait = 200ms;
constexpr auto kProbePause = 2ms;
constexpr int kFocusAttempts = 3;
// ShowWindowAsync command that restores a minimised window.
constexpr std::int32_t kSwRestore = 9;

struct WindowSnapshot {
  std::uint32_t process_id = 0;
  bool is_window = false;
  bool visible = false;
  bool minimized = false;
  platform::Hwnd foreground = 0;
};

WindowSnapshot snapshot(platform::WindowSystem& windows, platform::Hwnd window) {
  WindowSnapshot s;
  s.process_id = windows.window_thread_process(window).process_id;
  s.is_window = windows.is_window(window);
  s.visible = windows.is_window_visible(window);
  s.minimized = windows.is_iconic(window);
  s.foreground = windows.foreground_window();
  return s;
}

Error message(std::string_view text) { return Error::other(std::string(text)); }

std::uint32_t own_process_id(const DesktopIo& io) { return io.desktop.processes->current_process_id(); }

}  // namespace

Result<PasteTarget> verify_paste_target(const DesktopIo& io, platform::Hwnd window) {
  if (io.headless()) return PasteTarget{window, 0};
  platform::WindowSystem& windows = *io.desktop.windows;
  const std::uint32_t own = own_process_id(io);
  const std::uint32_t pid = window == 0 ? 0 : windows.window_thread_process(window).process_id;
  if (window != 0 && windows.is_window(window) && windows.is_window_visible(window) && pid != 0 && pid != own) {
    return PasteTarget{window, pid};
  }
  return fail(message(pid != 0 && pid == own ? kNotSwitchedBackMessage : kNoInputTargetMessage));
}

Result<PasteTarget> verify_paste_target_focus(const DesktopIo& io, platform::Hwnd window,
                                              std::uint32_t expected_process_id) {
  if (io.headless()) return PasteTarget{window, expected_process_id};
  platform::WindowSystem& windows = *io.desktop.windows;
  const std::uint32_t own = own_process_id(io);
  for (int attempt = 0; attempt < kFocusAttempts; ++attempt) {
    const platform::Hwnd front = windows.foreground_window();
    if (front == 0) return fail(message(kNoInputTargetMessage));
    WindowSnapshot s;
    if (front == window) {
      s = snapshot(windows, window);
    } else {
      s = snapshot(windows, front);
      if (windows.foreground_window() != front) continue;
    }
    if (!s.is_window) return fail(message(kNoInputTargetMessage));

    PasteTarget candidate;
    if (s.process_id != 0 && s.process_id == own) {
      if (expected_process_id == own) return fail(message(kNoInputTargetMessage));
      candidate = PasteTarget{window, expected_process_id};
    } else {
      if (!s.visible || s.process_id == 0) return fail(message(kNoInputTargetMessage));
      candidate = PasteTarget{front, s.process_id};
      if (!s.minimized) return candidate;
    }

    auto activated = activate_paste_target(io, candidate);
    if (activated) return candidate;
    const platform::Hwnd now_front = windows.foreground_window();
    if (now_front == 0 || now_front == front || now_front == candidate.window) {
      return fail(std::move(activated.error()));
    }
  }
  return fail(message(kNoInputTargetMessage));
}

Status activate_paste_target(const DesktopIo& io, const PasteTarget& target) {
  if (io.headless()) return {};
  platform::WindowSystem& windows = *io.desktop.windows;
  const WindowSnapshot before = snapshot(windows, target.window);
  if (!before.is_window || !before.visible || before.process_id != target.process_id) {
    return fail(message(kTargetChangedMessage));
  }
  if (!before.minimized && before.foreground == target.window) return {};
  if (before.minimized) windows.show_window_async(target.window, kSwRestore);
  const bool foreground_set = windows.set_foreground_window(target.window);
  if (!wait_for_target_foreground(io, target.window)) {
    const WindowSnapshot after = snapshot(windows, target.window);
    log::target("vantrell_core::paste")
        .debug(
            "Paste target activation did not complete target={} expected_process_id={} before_pid={} "
            "before_minimized={} before_foreground={} after_pid={} after_minimized={} after_foreground={} "
            "set_foreground={}",
            target.window, target.process_id, before.process_id, before.minimized, before.foreground, after.process_id,
            after.minimized, after.foreground, foreground_set);
    return fail(message(kActivationTimedOutMessage));
  }
  const WindowSnapshot after = snapshot(windows, target.window);
  if (after.is_window && after.visible && after.process_id == target.process_id) {
    if (!after.minimized && after.foreground == target.window) return {};
    return fail(message(kTargetLostFocusMessage));
  }
  return fail(message(kTargetChangedMessage));
}

bool wait_for_target_foreground(const DesktopIo& io, platform::Hwnd window) {
  platform::WindowSystem& windows = *io.desktop.windows;
  const SteadyTime deadline = io.clock.deadline_after(kActivationWait);
  while (true) {
    if (windows.foreground_window() == window && !windows.is_iconic(window)) return true;
    const auto remaining = [&] { return std::max(Nanos::zero(), deadline - io.clock.steady_now()); };
    if (remaining() == Nanos::zero()) return false;
    const auto timeout_ms =
        std::max<std::int64_t>(1, std::chrono::duration_cast<std::chrono::milliseconds>(remaining()).count());
    const auto probe = io.desktop.messages->send_message_timeout(window, platform::kWmNull, 0, 0,
                                                                 platform::kSmtoAbortIfHung | platform::kSmtoBlock,
                                                                 static_cast<std::uint32_t>(timeout_ms));
    if (!probe.ok) {
      log::target("vantrell_core::paste")
          .debug("Paste target message probe failed window={} foreground={} last_error={} remaining_ms={}", window,
                 windows.foreground_window(), platform::last_error(),
                 std::chrono::duration_cast<std::chrono::milliseconds>(remaining()).count());
      return false;
    }
    io.clock.sleep_for(std::min<Nanos>(remaining(), kProbePause));
  }
}

Status verify_target_alive(const DesktopIo& io, const PasteTarget& target) {
  if (io.headless()) return {};
  const WindowSnapshot s = snapshot(*io.desktop.windows, target.window);
  if (!s.is_window || !s.visible || s.process_id != target.process_id) return fail(message(kTargetChangedMessage));
  return {};
}

Status verify_foreground_target(const DesktopIo& io, const PasteTarget& target) {
  if (io.headless()) return {};
  const WindowSnapshot s = snapshot(*io.desktop.windows, target.window);
  if (!s.is_window || !s.visible || s.process_id != target.process_id) return fail(message(kTargetChangedMessage));
  if (s.minimized || s.foreground != target.window) return fail(message(kTargetLostFocusMessage));
  return {};
}

Status check_selection_clipboard_unchanged(const DesktopIo& io, bool check, std::uint32_t sequence) {
  if (!check) return {};
  if (sequence != 0 && !io.headless() && io.desktop.clipboard->sequence_number() == sequence) return {};
  return fail(message(kSelectionClipboardChangedMessage));
}

}  // namespace vantrell
