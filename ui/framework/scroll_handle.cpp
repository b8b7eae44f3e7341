#include "ui/framework/scroll_handle.h"

#include <algorithm>

namespace vantrell::ui {

ScrollHandle::ScrollHandle() : state_(std::make_shared<State>()) {}

std::optional<Bounds> ScrollHandle::bounds_for_item(std::size_t index) const {
  if (index >= state_->child_bounds.size()) return std::nullopt;
  return state_->child_bounds[index];
}

void ScrollHandle::update_layout(Bounds bounds, Size max_offset, std::vector<Bounds> child_bounds) {
  state_->bounds = bounds;
  state_->max_offset = max_offset;
  state_->child_bounds = std::move(child_bounds);
}

Point clamp_scroll_offset(Point offset, Size max_offset) {
  // NaN offsets go back to the top.
  auto clamp = [](float v, float max) { return v == v ? std::clamp(v, -std::max(max, 0.0f), 0.0f) : 0.0f; };
  return {clamp(offset.x, max_offset.width), clamp(offset.y, max_offset.height)};
}

}  // namespace vantrell::ui
