#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/clock.h"
#include "core/host/host.h"
#include "core/host/host_helpers.h"
#include "core/paste/paste_target.h"
#include "core/paste/host/surface_command.h"
#include "core/paste/host/toast_state.h"
#include "platform/desktop_types.h"

// The queue through which the core drives the UI's windows. Host code sets a
// surface's flags and appends a command under the host lock; the UI takes
// commands in order and drops one that later state has overtaken. Every
// operation here takes the locked state: the caller holds the host lock.
namespace vantrell {

struct QueuedSurfaceCommand {
  std::optional<std::uint64_t> stamp;
  SurfaceCommand command;
};

// (show count, key-reset count) of one surface.
struct SurfaceEpoch {
  std::uint64_t show_count = 0;
  std::uint64_t key_reset_count = 0;

  friend bool operator==(const SurfaceEpoch&, const SurfaceEpoch&) = default;
};

// A command as the UI took it: with its surface's epoch (key commands only)
// and the command instance id current when it was taken.
struct TakenSurfaceCommand {
  QueuedSurfaceCommand entry;
  std::optional<SurfaceEpoch> epoch;
  std::string instance_id;
};

struct SurfaceFlags {
  bool clipboard_shown = false;
  bool clipboard_folded = false;
  bool clipboard_edge_hidden = false;
  bool clipboard_keyboard_target = false;
  bool quick_paste_shown = false;
  bool copy_toast_shown = false;
  bool super_menu_shown = false;
  bool main_shown = false;
  bool panel_shown = false;
  bool launcher_box_open = false;
  bool reopen_shown = false;
  bool file_browser_shown = false;
};

// The native handles of the eight surface windows (0: none).
struct SurfaceWindows {
  platform::Hwnd clipboard = 0;
  platform::Hwnd quick_paste = 0;
  platform::Hwnd panel = 0;
  platform::Hwnd main = 0;
  platform::Hwnd launcher_box = 0;
  platform::Hwnd reopen = 0;
  platform::Hwnd file_browser = 0;
  platform::Hwnd super_menu = 0;
};

// What the queue asks of the keyboard routing and the native surfaces.
struct SurfaceKeyboardServices {
  std::function<void()> reset_fifo_keyboard_session;
  std::function<void()> reset_context_menu_keyboard_queue;
  // The clipboard window's keyboard routing goes idle.
  std::function<void()> idle_clipboard_routing;
};

// The queue and its bookkeeping; one part of the host state.
struct SurfaceCommandState {
  std::deque<QueuedSurfaceCommand> queue;
  std::uint64_t clipboard_command_serial = 0;
  // Post generations of "clipboard", "panel", "main".
  std::uint64_t clipboard_post_generation = 0;
  std::uint64_t panel_post_generation = 0;
  std::uint64_t main_post_generation = 0;
  SurfaceEpoch clipboard_epoch;
  SurfaceEpoch panel_epoch;
  SurfaceEpoch main_epoch;
  std::string command_instance_id;
  // The surface and session of the current native keyboard session.
  std::optional<std::pair<std::string, std::uint64_t>> keyboard_session_owner;
  // The wake-ups of the three UI loops that take commands.
  std::array<std::shared_ptr<Notifier>, 3> notifiers{std::make_shared<Notifier>(), std::make_shared<Notifier>(),
                                                      std::make_shared<Notifier>()};

  SurfaceFlags flags;
  SurfaceWindows windows;
  PopupSessionState popup;
  platform::Hwnd popup_window = 0;
  CopyToastState copy_toast;
  ToastState toast;
  // The surface that has become the active one ("copy-toast", ...).
  std::string current_surface;
  SurfaceKeyboardServices keyboard;

  // The clipboard window's Escape bookkeeping and what its view reports.
  bool clipboard_window_ready = false;
  std::string escape_token;  // 32 lower-case hexadecimal digits
  std::pair<std::uint64_t, std::uint64_t> escape_input_token{0, 0};
  bool view_dialog_open = false;
  bool view_overlay_open = false;
  bool is_clipboard_editing = false;

  // Foreground tracking.
  std::optional<PasteTarget> remembered_paste_target;
  std::optional<PasteTarget> foreground_target;
  std::int64_t focus_settle_deadline_ms = 0;
};

// Appends the command and wakes the UI loops. A command that makes the owner
// of the open popup session go away ends that session first and queues
// PopupSessionEnded ahead of itself. `stamp` is honoured for ShowClipboard
// and ShowMain only.
void post_surface_command(SurfaceCommandState& state, SurfaceCommand command, bool stamp, SteadyTime now);

// A new command instance id; ChromeStateChanged unless one is queued.
void renew_command_instance_id(SurfaceCommandState& state, SteadyTime now);

// The history window goes away: new show count and post generation, flags
// cleared, HideClipboard queued, keyboard sessions reset, routing idle.
void hide_clipboard_surface(SurfaceCommandState& state, SteadyTime now);

// Whether the command still agrees with the surface flags.
bool surface_command_applies(const SurfaceCommandState& state, SurfaceCommandCode code);

// Whether a taken command still targets the surface as it is now.
bool command_targets_current_surface(const SurfaceCommandState& state, const TakenSurfaceCommand& taken);

// The first queued command that still applies (stale ones are dropped), with
// its epoch and the instance id; none when the queue runs out.
std::optional<TakenSurfaceCommand> take_surface_command(SurfaceCommandState& state);

void drop_pending_clipboard_keys(SurfaceCommandState& state);
void drop_pending_panel_keys(SurfaceCommandState& state);
void bump_surface_show_count(SurfaceCommandState& state, std::string_view surface);
void command_queue_reset_surface(SurfaceCommandState& state, std::string_view surface);

// One of the program's own windows: a surface, the popup window, or (outside
// headless mode) any live window of this process.
bool is_program_window(const SurfaceCommandState& state, const DesktopIo& io, platform::Hwnd window);

// The foreground target after a surface was shown: the window in front, or
// the remembered paste target when that is one of the program's own (always
// in headless mode); settles 500 ms from now.
void refresh_foreground_target(SurfaceCommandState& state, const DesktopIo& io);

}  // namespace vantrell
