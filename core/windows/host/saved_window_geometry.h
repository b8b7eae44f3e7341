#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "core/host/host.h"
#include "core/windows/host/host_window_registry.h"
#include "core/windows/host/window_state_file.h"

// Where the history window, the panel and the main window stood and whether
// they were pinned, saved through the window state writer and restored when
// the UI creates a window.
namespace vantrell {

// "clip_window_webview", "panel_window_webview", "main_host_window_webview";
// none for any other label.
std::optional<std::string_view> window_state_key(std::string_view label);

// Logical pixels.
struct WindowGeometry {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

// Saves the window's geometry and pinned flag; geometry that is not finite
// or has no area is dropped.
void save_host_window_state(const Host& host, std::string_view label, WindowGeometry rect,
                            std::optional<std::pair<std::int32_t, std::int32_t>> physical_position);

// The same from physical pixels and the window's scale factor.
void save_host_window_bounds(const Host& host, std::string_view label, std::int32_t x, std::int32_t y,
                             std::uint32_t width, std::uint32_t height, double scale);

// With the host lock held: updates the pinned flag of the window's newest
// saved state; nothing when no state of the window is known.
void save_host_window_pinned(HostState& state, const Clock& clock, std::string_view label, bool pinned);

// The saved placement (and the pinned flag into the registry); none without
// a key or a readable state.
std::optional<RestorePlacement> restore_host_window_state(const Host& host, std::string_view label,
                                                          std::optional<std::pair<double, double>> default_size);

// The history window's last expanded size; 36 high when folded.
std::pair<double, double> clipboard_window_size(const Host& host, bool folded);

}  // namespace vantrell
