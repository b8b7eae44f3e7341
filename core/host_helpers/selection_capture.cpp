#include "core/host_helpers/selection_capture.h"

#include <algorithm>
#include <mutex>

#include "core/clipboard_formats/clipboard_read.h"
#include "core/host/runtime_modes.h"
#include "core/host_helpers/file_operations.h"
#include "core/paste/host/host_toast.h"
#include "core/paste/host/paste_executors.h"
#include "core/paste/host/surface_command_queue.h"
#include "core/paste/paste_input.h"
#include "platform/clipboard.h"
#include "platform/window_system.h"

namespace vantrell {

namespace {

constexpr std::chrono::seconds kFocusGracePeriod{1};
constexpr std::uint16_t kVkC = 67;

std::unexpected<std::string> refuse(std::string text) { return std::unexpected(std::move(text)); }

// Holds the paste lock and leaves a fresh grace period at both ends.
class CaptureScope {
 public:
  explicit CaptureScope(const Host& host) : host_(host), paste_(host.cells->paste_lock) {
    arm_focus_grace_period(host_);
  }
  ~CaptureScope() { arm_focus_grace_period(host_); }
  CaptureScope(const CaptureScope&) = delete;
  CaptureScope& operator=(const CaptureScope&) = delete;

 private:
  const Host& host_;
  std::lock_guard<std::mutex> paste_;
};

}  // namespace

void arm_focus_grace_period(const Host& host) {
  const SteadyTime until = host.shared->clock.deadline_after(kFocusGracePeriod);
  std::lock_guard lock(host.cells->focus_grace_mutex);
  host.cells->focus_grace_until = until;
}

bool focus_grace_period_active(const Host& host) {
  const SteadyTime now = host.shared->clock.steady_now();
  std::lock_guard lock(host.cells->focus_grace_mutex);
  return host.cells->focus_grace_until && now < *host.cells->focus_grace_until;
}

std::expected<PasteTarget, std::string> resolve_capture_target(const Host& host, platform::Hwnd source) {
  if (auto refused = ensure_side_effects_allowed(host, kCaptureLabel)) return refuse(std::move(*refused));
  const DesktopIo io = host_desktop_io(host);
  platform::Hwnd front = io.desktop.windows->foreground_window();
  platform::Hwnd clipboard_window = 0;
  bool front_is_own = false;
  std::optional<PasteTarget> remembered;
  {
    auto state = lock_host_state(*host.shared);
    if (const SurfaceCommandState* surfaces = state->parts.find<SurfaceCommandState>()) {
      clipboard_window = surfaces->windows.clipboard;
      remembered = surfaces->remembered_paste_target;
      front_is_own = front != 0 && is_program_window(*surfaces, io, front);
    }
  }
  const platform::Hwnd source_window = source != 0 ? source : clipboard_window;
  if ((source_window != 0 && source_window == front) || front_is_own) {
    // The program used before the source: the remembered target, never the
    // source itself.
    front = remembered && remembered->window != source_window ? remembered->window : 0;
  }
  auto target = verify_paste_target(io, front);
  if (!target) return refuse(target.error().message);
  const PasteTarget found = *target;
  const Status activated = run_native_input_job(host, [io, found]() -> Status {
    if (io.headless()) return {};
    return activate_paste_target(io, found);
  });
  if (!activated) return refuse(activated.error().message);
  return found;
}

std::expected<std::optional<CapturedSelection>, std::string> capture_external_selection(const Host& host,
                                                                                        const PasteTarget& target) {
  if (auto refused = ensure_side_effects_allowed(host, kCaptureLabel)) return refuse(std::move(*refused));
  const DesktopIo io = host_desktop_io(host);
  CaptureScope scope(host);
  platform::Clipboard& clipboard = *io.desktop.clipboard;
  const std::uint32_t before = clipboard.sequence_number();
  if (before == 0 && !io.headless()) return refuse(std::string(kClipboardStateUnreadableMessage));
  const Status sent = run_native_input_job(host, [io, target]() -> Status {
    if (auto in_front = verify_foreground_target(io, target); !in_front) return in_front;
    return send_paste_keys(io, false, true, kVkC);
  });
  if (!sent) return refuse(sent.error().message);
  if (io.headless()) return std::optional<CapturedSelection>();

  Clock& clock = io.clock;
  const SteadyTime deadline = clock.steady_now() + kCaptureWait;
  while (true) {
    if (auto in_front = verify_foreground_target(io, target); !in_front) return refuse(in_front.error().message);
    const std::uint32_t first = clipboard.sequence_number();
    if (first != 0 && first != before) {
      auto read = read_clipboard_formats(io, false, std::nullopt);
      std::optional<ClipboardSnapshot> snapshot;
      if (read && read->snapshot) snapshot = std::move(read->snapshot);
      if (auto in_front = verify_foreground_target(io, target); !in_front) return refuse(in_front.error().message);
      const std::uint32_t second = clipboard.sequence_number();
      // A copy landing during the read would mix two clipboard states.
      if (second == first && snapshot) return std::optional<CapturedSelection>(CapturedSelection{*snapshot, first});
    }
    const SteadyTime now = clock.steady_now();
    if (now >= deadline) return std::optional<CapturedSelection>();
    clock.sleep_for(std::min<std::chrono::nanoseconds>(kCapturePollStep, deadline - now));
  }
}

std::expected<void, std::string> move_external_files(const Host& host, std::string_view destination,
                                                     platform::Hwnd source) {
  if (auto refused = ensure_side_effects_allowed(host, kMoveFilesLabel)) return refuse(std::move(*refused));
  auto target = resolve_capture_target(host, source);
  if (!target) return refuse(std::move(target.error()));
  auto captured = capture_external_selection(host, *target);
  if (!captured) return refuse(std::move(captured.error()));
  if (!*captured) {
    show_error_toast(host, kSelectedFilesFailedMessage);
    return {};
  }
  const DesktopIo io = host_desktop_io(host);
  for (const std::string& path : (*captured)->snapshot.file_paths) {
    if (auto moved = move_into_folder(io, path, destination); !moved) return refuse(std::move(moved.error()));
  }
  return {};
}

}  // namespace vantrell
