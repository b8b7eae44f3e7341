#pragma once

#include <algorithm>
#include <cmath>

// Plain geometry in logical pixels (floats), origin at the top left.
namespace vantrell::ui {

struct Point {
  float x = 0;
  float y = 0;
  friend bool operator==(const Point&, const Point&) = default;
  Point operator+(Point o) const { return {x + o.x, y + o.y}; }
  Point operator-(Point o) const { return {x - o.x, y - o.y}; }
};

struct Size {
  float width = 0;
  float height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Bounds {
  Point origin;
  Size size;

  float left() const { return origin.x; }
  float top() const { return origin.y; }
  float right() const { return origin.x + size.width; }
  float bottom() const { return origin.y + size.height; }
  bool empty() const { return size.width <= 0 || size.height <= 0; }
  // Right and bottom edges are exclusive.
  bool contains(Point p) const { return p.x >= left() && p.x < right() && p.y >= top() && p.y < bottom(); }
  Bounds intersect(const Bounds& o) const {
    float l = std::max(left(), o.left());
    float t = std::max(top(), o.top());
    float r = std::min(right(), o.right());
    float b = std::min(bottom(), o.bottom());
    return {{l, t}, {std::max(0.0f, r - l), std::max(0.0f, b - t)}};
  }
  Bounds offset(Point by) const { return {origin + by, size}; }
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

inline Bounds bounds_from(float x, float y, float w, float h) { return {{x, y}, {w, h}}; }

// Per-side values (padding, border widths, insets resolved to pixels).
struct Edges {
  float top = 0;
  float right = 0;
  float bottom = 0;
  float left = 0;
  float horizontal() const { return left + right; }
  float vertical() const { return top + bottom; }
  friend bool operator==(const Edges&, const Edges&) = default;
};

// Per-corner radii in pixels.
struct Corners {
  float top_left = 0;
  float top_right = 0;
  float bottom_right = 0;
  float bottom_left = 0;
  bool any() const { return top_left > 0 || top_right > 0 || bottom_right > 0 || bottom_left > 0; }
  friend bool operator==(const Corners&, const Corners&) = default;
};

}  // namespace vantrell::ui
