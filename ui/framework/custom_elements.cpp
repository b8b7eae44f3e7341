#include "ui/framework/elements.h"
#include "ui/framework/window.h"

namespace vantrell::ui {

LayoutId CanvasElement::request_layout(Window& window) { return window.layout_engine().add_leaf(&style); }

void CanvasElement::prepaint_content(Window& window) {
  if (prepaint_fn) state_ = prepaint_fn(bounds, window, window.app());
}

void CanvasElement::paint_content(Window& window, const Style& s) {
  paint_box(window, s);
  if (paint_fn) paint_fn(bounds, state_, window, window.app());
}

LayoutId ViewElement::request_layout(Window& window) {
  window.record_rendered(entity);
  child_ = render ? render(window, window.app()) : AnyElement();
  if (!child_) child_ = div();
  return child_->layout(window);
}

void ViewElement::prepaint_content(Window& window) {
  // The view takes its child's place in the layout: same bounds.
  Point relative = window.layout_engine().relative_bounds(layout_id).origin;
  child_->prepaint(window, bounds.origin - relative);
}

void ViewElement::paint_content(Window& window, const Style&) { child_->paint(window); }

}  // namespace vantrell::ui
