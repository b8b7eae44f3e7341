#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/native/native_thread_state.h"

// The native steps of the program's floating windows (context menus,
// overlays, cards): shown and placed as owned, topmost, non-activating tool
// windows without a frame, and clickable only where they draw a card.
namespace vantrell::ui {

// Where and for whom a floating window is shown, in physical pixels.
struct OverlayPlacement {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  Hwnd owner = 0;
  // Forced repaints after a move, a resize or a first show; 0 counts as 1.
  std::uint8_t overlay_repaint_count = 1;
};

// The framework's own "draw a frame now" message.
inline constexpr std::uint32_t kOverlayRepaintMessage = 0x405;

// Gives a hidden window the overlay form (tool window, no activation, no
// frame), sets its owner, puts it topmost at the rectangle without
// activating it and shows it. A visible window at the same rectangle only
// re-asserts topmost. The owner must belong to this thread and process.
NativeResult place_native_overlay_window(const OverlayPlacement& placement, Hwnd window);

// A rectangle of a popup's input region: logical client pixels.
struct RegionRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  friend bool operator==(const RegionRect&, const RegionRect&) = default;
};

// Makes the union of the rectangles the window's region, so that pointer
// input elsewhere reaches the windows below. Empty rectangles are skipped;
// a negative size or a value that is not finite refuses the whole list. A
// list equal to the one last applied to the window changes nothing.
NativeResult set_native_popup_input_regions(Hwnd window, const std::vector<RegionRect>& rects);

std::string overlay_geometry_text();
std::string popup_region_text();

}  // namespace vantrell::ui
