#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/host/host.h"
#include "core/host/host_registrations.h"
#include "core/paste/host/surface_command_queue.h"
#include "core/requests/clip_verb.h"
#include "core/surfaces/context_menu_keyboard_session.h"
#include "core/surfaces/menu_keyboard_session.h"
#include "core/windows/host/hide_policy_types.h"
#include "platform/desktop_types.h"

// The registry of the windows the desktop UI shows for the host: the history
// window ("clipboard"), the favourites panel ("panel"), the main window
// ("main"), the copy toast ("copy-toast"), the quick-paste overlay and the
// super menu. It is one part of the host state, read and changed under the
// host lock only. The command queue's part already keeps the shown, folded
// and tucked flags, the window handles, the per-window generations, the
// popup session's id and owner and the input session id; this part keeps the
// rest.
namespace vantrell {

inline constexpr std::string_view kClipboardLabel = "clipboard";
inline constexpr std::string_view kPanelLabel = "panel";
inline constexpr std::string_view kMainLabel = "main";
inline constexpr std::string_view kCopyToastLabel = "copy-toast";

// A screen rectangle as x, y, width and height.
struct WindowBox {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const WindowBox&, const WindowBox&) = default;
};

struct WindowBoxF {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// What the popup session holds beyond its id, owner and popup window. The
// anchor keeps its old values while the session has none; they count only
// while `has_anchor` is set.
struct PopupSessionDetail {
  bool has_anchor = false;
  WindowBox anchor;
  platform::Hwnd anchor_window = 0;
  bool keyboard_released = false;
};

struct HostWindowRegistry {
  // The history window.
  bool pointer_over = false;
  bool modal_seen = false;
  bool popup_escape_pending = false;
  bool fold_expand_blocked = false;
  bool window_moving = false;
  bool ole_drag_active = false;
  bool assumed_active = false;
  bool activation_mark = false;
  bool settle_mark = false;
  bool edge_mark = false;
  bool own_focus = false;
  bool fake_focus = false;
  bool no_focus_shown = false;
  bool query_active = false;
  bool caps_at_show = false;
  bool no_focus_changed = false;
  // +1 on every show.
  std::uint64_t clipboard_show_generation = 0;
  // 2 after a hide or a focus move, 0 after a show without activation; 1 is
  // the input routing's.
  std::uint8_t key_routing_mode = 0;
  std::int64_t settle_deadline_ms = 0;  // Unix milliseconds, 0 for none
  std::int64_t hold_deadline_ms = 0;
  // The window touches a screen edge where it may be tucked.
  bool edge_touching = false;
  platform::Hwnd paste_target_window = 0;
  platform::Hwnd last_foreground_window = 0;
  // The last expanded size in logical pixels.
  std::pair<double, double> remembered_size{420.0, 760.0};
  // The route the history window last reported.
  std::string clipboard_route = "/clipboard";

  // The favourites panel.
  bool panel_pinned = false;
  bool panel_overlay_open = false;
  bool panel_focus_pending = false;
  bool panel_has_keyboard = false;
  bool panel_can_go_back = false;
  std::optional<std::string> panel_folder_id;
  // Taken by the panel's next opening in place of the configured location.
  std::optional<std::string> panel_location_override;

  bool main_pinned = false;

  std::optional<WindowBox> toast_rect;
  std::optional<WindowBox> overlay_rect;
  std::optional<WindowBoxF> super_menu_rect;

  // The desktop UI's root window is running.
  bool native_ui_attached = false;

  // The host window that holds keyboard focus.
  std::optional<std::string> focused_window;
  // The host window a native drag out of it started from.
  std::optional<std::string> native_drag_source;

  // The hide policy of the input routing: a verdict for a trigger, given
  // the facts and the current Unix milliseconds; tests may install their own.
  std::function<HidePolicyVerdict(const HidePolicyInput&, std::uint8_t trigger, std::int64_t now_ms)> hide_policy =
      hide_policy_verdict;
  // The input routing's word on the selection verbs ("Pin", "Copy",
  // "SelectAll"); allowed while it is not set.
  std::function<bool(const HostState&)> selection_verbs_allowed;

  PopupSessionDetail popup;
  ContextMenuKeyboardSession context_menu_keyboard;
  MenuKeyboardSession menu_keyboard;
};

// The parts the window operations work on, all inside one locked state.
struct WindowRegistry {
  HostState& state;
  SurfaceCommandState& surfaces;
  HostWindowRegistry& windows;
  ClipboardWindowFacts& facts;
};

// The registry inside the locked state; none when a part is missing (a host
// assembled without the window subsystem), and the caller then does nothing.
std::optional<WindowRegistry> window_registry(HostState& state);

// Adds the registry's parts to the host state.
void register_host_window_registry(HostRegistrations& registrations);

// Whether the host runs headless (platform calls inert).
bool windows_headless(const Host& host);

// The history window's state, read from both parts.
bool clipboard_shown(const WindowRegistry& r);
bool clipboard_folded(const WindowRegistry& r);
bool clipboard_edge_hidden(const WindowRegistry& r);
bool no_focus_mode(const WindowRegistry& r);
bool panel_shown(const WindowRegistry& r);
bool main_shown(const WindowRegistry& r);
bool toast_shown(const WindowRegistry& r);
// The window handle of a labelled host window; 0 for none ("copy-toast").
platform::Hwnd window_of_label(const WindowRegistry& r, std::string_view label);

// A move of the history window is under way: a window move, an OLE drag, a
// native drag out of it, or the system's move or size loop.
bool clipboard_layout_busy(const WindowRegistry& r);

// The generation that the edge transition uses as its token.
std::uint64_t& state_generation(WindowRegistry& r);

// Keyboard sessions bound to the popup and the sequential paste.
void end_fifo_keyboard_session(WindowRegistry& r);
void reset_context_menu_queue(WindowRegistry& r);

// Ends the popup session `id` when it is the open one: ends the keyboard
// sessions bound to it, and, for the copy toast, sets its close deadline
// again. Whether it was the open one.
bool finish_popup_session(WindowRegistry& r, std::uint64_t id, SteadyTime now);

// Queues a command for the UI windows (the queue's own rules), ending a
// popup session owned by a window the command makes go away.
void post_window_command(WindowRegistry& r, SurfaceCommand command, bool wake, SteadyTime now);

// The history window's input session: a new id, published as "escapeToken";
// queues the state-changed command unless one is queued.
void renew_input_session(WindowRegistry& r, SteadyTime now);

// The queue operations under their registry names.
void drop_key_commands(WindowRegistry& r);
void invalidate_focus_commands(WindowRegistry& r, std::string_view label);
void invalidate_show_commands(WindowRegistry& r, std::string_view label);

}  // namespace vantrell
