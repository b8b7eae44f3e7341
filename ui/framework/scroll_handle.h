#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "ui/framework/geometry.h"

namespace vantrell::ui {

// The scroll state of an element with overflow scrolling, shared between the
// view that keeps it and the element that tracks it (copies share it).
// The offset is how far the content is moved: 0 at the top, negative when
// scrolled down (−max_offset at the end). The element clamps it at each
// frame; between frames it holds whatever was set.
class ScrollHandle {
 public:
  ScrollHandle();

  Point offset() const { return state_->offset; }
  void set_offset(Point offset) { state_->offset = offset; }
  // The container's bounds at its last frame.
  Bounds bounds() const { return state_->bounds; }
  // How far the content can move on each axis (0 when it fits).
  Size max_offset() const { return state_->max_offset; }
  std::size_t child_count() const { return state_->child_bounds.size(); }
  // Window bounds of a child at the last frame, scroll offset included.
  std::optional<Bounds> bounds_for_item(std::size_t index) const;

  friend bool operator==(const ScrollHandle& a, const ScrollHandle& b) { return a.state_ == b.state_; }

  // Framework use: what the container measured at prepaint.
  void update_layout(Bounds bounds, Size max_offset, std::vector<Bounds> child_bounds);

 private:
  struct State {
    Point offset;
    Bounds bounds;
    Size max_offset;
    std::vector<Bounds> child_bounds;
  };
  std::shared_ptr<State> state_;
};

// Clamps an offset into [−max, 0] on each axis.
Point clamp_scroll_offset(Point offset, Size max_offset);

}  // namespace vantrell::ui
