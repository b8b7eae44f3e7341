#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/base/clock.h"
#include "core/json/json_value.h"
#include "platform/desktop_types.h"

// The host's toast: the record waiting for the toast window, whether it
// shows, whether the pointer rests on it, its place and when it expires.
namespace vantrell {

// Where the toast window stands on screen.
struct ToastPlacement {
  platform::Rect rect;
  // The work area of its monitor, the monitor's scales and where on it the
  // toast stands: 0 bottom centre, 1 top right, 2 bottom right.
  platform::Rect work{};
  double scale_x = 1.0;
  double scale_y = 1.0;
  std::uint8_t kind = 0;
  friend bool operator==(const ToastPlacement&, const ToastPlacement&) = default;
};

// Places the toast window: fresh on the monitor under the pointer, or, with
// `keep`, the toast already showing keeps its size and is anchored again.
using ToastPlacer =
    std::function<std::optional<ToastPlacement>(bool keep, const std::optional<ToastPlacement>& previous)>;

struct ToastState {
  std::optional<std::string> toast_item_id;
  bool toast_visible = false;
  bool toast_hovered = false;
  std::uint32_t toast_generation = 0;
  std::optional<json::Value> pending_toast;
  std::optional<ToastPlacement> toast_placement;
  std::optional<std::uint32_t> toast_duration_ms;
  std::optional<SteadyTime> toast_deadline;
  ToastPlacer placer;
  // What the toast's requests leave: the last action word, the text typed
  // from the toast and the route the history window is to open.
  std::string last_action;
  std::optional<std::string> typed_text;
  std::optional<std::string> pending_route;
};

}  // namespace vantrell
