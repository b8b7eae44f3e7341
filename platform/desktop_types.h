#pragma once

#include <cstdint>

// Plain values shared by the window, input, clipboard and drawing services.
// Handles are opaque integers: 0 always means "none".
namespace vantrell::platform {

// A window handle.
using Hwnd = std::uint64_t;

// Pseudo-handles accepted where the system takes a window handle.
// The parent of a message-only window (the value -3 of the system).
inline constexpr Hwnd kHwndMessage = ~Hwnd{0} - 2;
// Insert-after values of `set_window_pos`: top of the Z order (0), bottom (1),
// the topmost band (-1) and the top of the non-topmost band (-2).
inline constexpr Hwnd kHwndTop = 0;
inline constexpr Hwnd kHwndBottom = 1;
inline constexpr Hwnd kHwndTopmost = ~Hwnd{0};
inline constexpr Hwnd kHwndNoTopmost = ~Hwnd{0} - 1;

// A point in pixels (screen or client coordinates, as the call says).
struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// A rectangle whose right and bottom edges are exclusive: the pixel at
// (right, bottom) lies outside.
struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  std::int32_t width() const { return right - left; }
  std::int32_t height() const { return bottom - top; }
  bool empty() const { return right <= left || bottom <= top; }
  bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace vantrell::platform
