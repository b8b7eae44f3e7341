#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/clock.h"
#include "platform/desktop_types.h"

namespace vantrell::json {
class Value;
}

// What the window glue asks of the core host about its window surfaces: the
// clipboard surface's window pair, its queued window commands, edge slides,
// saved geometry and the facts the native owners check. The host's window
// subsystem implements it; tests bind a recording fake.
namespace vantrell::ui {

using platform::Hwnd;

// The host's clipboard surface window and the one recorded before it.
struct SurfaceWindowPair {
  Hwnd current = 0;
  Hwnd previous = 0;
  friend bool operator==(const SurfaceWindowPair&, const SurfaceWindowPair&) = default;
};

// One queued window command of the host. Codes 0 to 5, and 6 with the kind
// "clipboard", are for the clipboard window: 0 hide, 1 show, 2 fold, 3
// unfold, 4 slide to the screen edge, 5 slide back, 6 caption drag.
struct SurfaceCommand {
  std::uint8_t code = 0;
  std::string kind;
  // The window-flag query that decides whether the command still applies.
  std::uint8_t flag_query = 0;
  std::uint64_t window_id = 0;
  friend bool operator==(const SurfaceCommand&, const SurfaceCommand&) = default;
};

struct ScreenPoint {
  double x = 0;
  double y = 0;
};

// A saved window geometry: a position in device-independent or in physical
// pixels (or none), and a client size in device-independent pixels (or none).
struct SavedWindowGeometry {
  enum class PositionKind : std::uint8_t { None, Dip, Physical };
  PositionKind position_kind = PositionKind::None;
  double x = 0;
  double y = 0;
  std::optional<std::pair<double, double>> size;
};

class SurfaceHost {
 public:
  virtual ~SurfaceHost() = default;

  // Native owner facts.
  virtual bool is_popup_session_current(std::uint64_t id) = 0;
  virtual SurfaceWindowPair surface_window_handles() = 0;
  virtual bool clipboard_window_is_front() = 0;
  virtual bool surface_visible_for_window(std::string_view surface, Hwnd window) = 0;
  virtual bool is_caption_drag_window() = 0;
  virtual bool window_action_allowed(const SurfaceCommand& command) = 0;
  virtual bool query_window_flag(std::uint8_t query) = 0;
  virtual bool window_action_applies(const SurfaceCommand& command) = 0;
  virtual bool window_flag_matches_id(const SurfaceCommand& command) = 0;

  // The clipboard window.
  virtual Hwnd clipboard_window_handle() = 0;
  virtual void set_clipboard_window_handle(Hwnd window) = 0;
  virtual void ui_window_activation_changed(bool active) = 0;
  virtual void set_surface_visible_flag(bool visible) = 0;
  virtual std::string clipboard_window_route() = 0;
  virtual void host_chrome_command(const json::Value& command) = 0;
  virtual void handle_foreground_event() = 0;
  virtual void report_caption_drag(SurfaceWindowPair pair, bool dragging) = 0;
  virtual void retire_clipboard_surface(SurfaceWindowPair pair) = 0;
  virtual void host_window_upkeep() = 0;
  virtual std::optional<SteadyTime> pending_timer_remaining() = 0;
  virtual std::optional<bool> take_no_activate_change() = 0;
  virtual std::optional<SurfaceCommand> take_surface_command() = 0;
  // The folded fact of the clipboard window's hide-policy snapshot.
  virtual bool hide_policy_folded() = 0;
  virtual std::pair<double, double> clipboard_window_size(bool folded) = 0;
  virtual std::optional<ScreenPoint> clipboard_show_position(double width, double height) = 0;
  virtual std::optional<ScreenPoint> edge_hide_target() = 0;
  virtual void clear_edge_hide() = 0;
  virtual std::optional<ScreenPoint> edge_reveal_position() = 0;
  virtual bool clipboard_focus_allowed() = 0;
  // A slide's generation, or none when no slide may start now.
  virtual std::optional<std::uint64_t> begin_edge_slide(bool toward_edge) = 0;
  virtual bool edge_slide_still_applies(std::uint64_t generation, bool toward_edge) = 0;
  virtual std::optional<SavedWindowGeometry> restore_host_window_state(std::string_view kind) = 0;
  virtual void save_host_window_state(std::string_view kind, double left, double top, double width,
                                      double height) = 0;
  virtual void set_keyboard_focus_request() = 0;
  virtual void spawn_clipboard_window_thread() = 0;
  // The clipboard caption-drag step (runs on the window's loop); an error
  // text on failure.
  virtual std::optional<std::string> begin_clipboard_caption_drag(Hwnd window) = 0;
};

// The caption subclass registry of the host windows: subclassing for custom
// caption drags, its callback, and whether a drag runs (0 idle, 1 dragging,
// 2 registry unavailable).
class CaptionSubclassRegistry {
 public:
  virtual ~CaptionSubclassRegistry() = default;
  virtual void install_caption_subclass(Hwnd window) = 0;
  virtual void set_caption_callback(Hwnd window, std::function<void(bool)> callback) = 0;
  virtual std::uint8_t subclassed_window_busy(Hwnd window) = 0;
};

}  // namespace vantrell::ui
