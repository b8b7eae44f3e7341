// The tooltip and the drag preview: laid out on their own and painted above
// the frame, taking no part in hit testing.
#include <algorithm>

#include "ui/framework/window.h"

namespace vantrell::ui {

namespace {

// Keeps a box of `size` inside the viewport, flipping above `anchor` when
// it would run off the bottom.
Point place_tooltip(Point pointer, Size size, Size viewport) {
  Point at = pointer + kTooltipOffset;
  if (at.y + size.height > viewport.height) at.y = pointer.y - size.height - 4;
  at.x = std::max(0.0f, std::min(at.x, viewport.width - size.width));
  at.y = std::max(0.0f, std::min(at.y, viewport.height - size.height));
  return at;
}

}  // namespace

void Window::paint_overlays() {
  if (!tooltip_.owner.empty() && !tooltip_.owner_painted) {
    // Its element was not drawn this frame.
    tooltip_.owner.clear();
    tooltip_.view.reset();
    ++tooltip_.token;
  }
  const Size viewport = viewport_size();
  auto paint_one = [&](const AnyView& view, auto place) {
    if (!view) return;
    AnyElement element = view.render(*this, app_);
    if (!element) return;
    const LayoutId first = static_cast<LayoutId>(layout_.node_count());
    const LayoutId id = element->layout(*this);
    const Size size = layout_.compute_detached(first, id, std::nullopt, viewport, rem_size_);
    hitboxes_suppressed_ = true;
    element->prepaint(*this, place(size));
    hitboxes_suppressed_ = false;
    element->paint(*this);
    frame_.input->overlays.push_back(std::move(element));
  };
  if (tooltip_.view) {
    paint_one(*tooltip_.view, [&](Size size) { return place_tooltip(tooltip_.position, size, viewport); });
  }
  if (drag_.active) {
    paint_one(drag_.active->preview, [&](Size) { return mouse_position_ - drag_.active->cursor_offset; });
  }
}

}  // namespace vantrell::ui
