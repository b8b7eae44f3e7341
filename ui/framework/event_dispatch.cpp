// Pointer events: hit testing against the last frame, click counting, the
// capture and bubble phases, the focus change on press, and in-app drags.
#include <cmath>

#include "ui/framework/interactivity.h"
#include "ui/framework/text_input.h"
#include "ui/framework/window.h"

namespace vantrell::ui {

namespace {

float distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

bool Window::dispatch_event(const InputEvent& event) {
  return std::visit(Overloaded{
                        [this](const KeyDownEvent& e) { return dispatch_key_down(e); },
                        [this](const KeyUpEvent& e) { return dispatch_key_up(e); },
                        [this](const MouseDownEvent& e) { return dispatch_mouse_down(e); },
                        [this](const MouseUpEvent& e) { return dispatch_mouse_up(e); },
                        [this](const MouseMoveEvent& e) { return dispatch_mouse_move(e); },
                        [this](const ScrollWheelEvent& e) { return dispatch_wheel(e); },
                    },
                    event);
}

void Window::begin_event() {
  propagating_ = true;
  default_prevented_ = false;
  wheel_scrolled_ = false;
}

void Window::handle_mouse_move(Point position) {
  dispatch_event(MouseMoveEvent{position, pressed_button_, modifiers_});
}

void Window::move_pointer(Point position) {
  mouse_position_ = position;
  std::vector<HitboxId> before = last_frame_.mouse_hits;
  compute_mouse_hits(last_frame_);
  if (before != last_frame_.mouse_hits) refresh();
}

void Window::notify_hover(FrameInput& input) {
  for (FrameInput::HoverListener& l : input.hover_listeners) {
    const bool now = is_hovered(l.hitbox);
    if (now == *l.hovered) continue;
    *l.hovered = now;
    (*l.f)(now, *this, app_);
  }
}

template <class E>
void Window::dispatch_mouse_listeners(FrameInput& input, const E& event) {
  const std::vector<RawMouseListener>& listeners = input.listeners(mouse_event_kind<E>());
  const std::size_t count = listeners.size();
  for (std::size_t i = 0; i < count && propagating_; ++i) listeners[i](&event, DispatchPhase::Capture, *this, app_);
  for (std::size_t i = count; i-- > 0 && propagating_;) listeners[i](&event, DispatchPhase::Bubble, *this, app_);
}

bool Window::dispatch_mouse_down(MouseDownEvent e) {
  // The frame stays alive while its listeners run, even if one draws anew.
  std::shared_ptr<FrameInput> input = last_frame_.input;
  AnyElement root = last_frame_.root;
  modifiers_ = e.modifiers;
  move_pointer(e.position);
  const SteadyTime now = app_.clock().steady_now();
  if (e.click_count <= 0) {
    e.click_count = 1;
    if (last_press_ && last_press_->button == e.button && now - last_press_->time <= kDoubleClickTime &&
        distance(last_press_->position, e.position) <= kDoubleClickDistance) {
      e.click_count = last_press_->count + 1;
    }
  }
  last_press_ = LastPress{e.button, e.position, now, e.click_count};
  pressed_button_ = e.button;
  press_position_ = e.position;
  drag_.pending.reset();
  // A press dismisses the tooltip until the pointer leaves its element.
  if (tooltip_.view) {
    tooltip_.view.reset();
    refresh();
  }
  ++tooltip_.token;

  begin_event();
  App& app = app_;
  app.begin_update();
  notify_hover(*input);
  dispatch_mouse_listeners(*input, e);
  const bool prevented = default_prevented_;
  if (!prevented) focus_pressed_element(*input);
  const bool handled = !propagating_ || prevented;
  app.end_update();  // may close this window
  return handled;
}

void Window::focus_pressed_element(FrameInput& input) {
  // The topmost hovered element that tracks a focus handle takes the focus;
  // a press on nothing focusable leaves the focus where it is.
  for (HitboxId hit : last_frame_.mouse_hits) {
    for (const auto& [hitbox, handle] : input.focusable) {
      if (hitbox == hit) {
        focus(handle);
        return;
      }
    }
  }
}

bool Window::dispatch_mouse_up(MouseUpEvent e) {
  std::shared_ptr<FrameInput> input = last_frame_.input;
  AnyElement root = last_frame_.root;
  modifiers_ = e.modifiers;
  move_pointer(e.position);
  if (e.click_count <= 0) e.click_count = last_press_ && last_press_->button == e.button ? last_press_->count : 1;

  begin_event();
  App& app = app_;
  app.begin_update();
  notify_hover(*input);
  dispatch_mouse_listeners(*input, e);
  const bool handled = !propagating_ || default_prevented_;
  if (pressed_button_ == e.button) pressed_button_.reset();
  if (e.button == MouseButton::Left) finish_drag_on_release();
  app.end_update();
  return handled;
}

bool Window::dispatch_mouse_move(const MouseMoveEvent& e) {
  std::shared_ptr<FrameInput> input = last_frame_.input;
  AnyElement root = last_frame_.root;
  modifiers_ = e.modifiers;
  pressed_button_ = e.pressed_button;
  move_pointer(e.position);

  begin_event();
  App& app = app_;
  app.begin_update();
  notify_hover(*input);
  update_drag_on_move(e);
  dispatch_mouse_listeners(*input, e);
  const bool handled = !propagating_ || default_prevented_;
  app.end_update();
  return handled;
}

bool Window::dispatch_wheel(const ScrollWheelEvent& e) {
  std::shared_ptr<FrameInput> input = last_frame_.input;
  AnyElement root = last_frame_.root;
  modifiers_ = e.modifiers;
  move_pointer(e.position);

  begin_event();
  App& app = app_;
  app.begin_update();
  notify_hover(*input);
  dispatch_mouse_listeners(*input, e);
  const bool handled = !propagating_ || default_prevented_ || wheel_scrolled_;
  app.end_update();
  return handled;
}

// ---- drags ----

void Window::update_drag_on_move(const MouseMoveEvent& e) {
  if (drag_.active) {
    refresh();  // the preview follows the pointer
    return;
  }
  if (!drag_.pending) return;
  if (e.pressed_button != MouseButton::Left) {
    drag_.pending.reset();
    return;
  }
  if (distance(e.position, drag_.pending->press_position) <= kDragThreshold) return;
  PendingDrag pending = std::move(*drag_.pending);
  drag_.pending.reset();
  const Point offset = pending.press_position - pending.source_bounds.origin;
  AnyView preview = pending.preview ? pending.preview(pending.value.get(), offset, *this, app_) : AnyView{};
  drag_.active = ActiveDrag{pending.type, std::move(pending.value), std::move(preview), offset};
  refresh();
}

void Window::finish_drag_on_release() {
  drag_.pending.reset();
  if (drag_.active) {
    drag_.active.reset();
    refresh();
  }
}

void Window::cancel_drag() { finish_drag_on_release(); }

// ---- text typed apart from keys ----

bool Window::dispatch_typed_text(std::string_view text) {
  App& app = app_;
  app.begin_update();
  const bool handled = insert_typed_text(text);
  app.end_update();
  return handled;
}

bool Window::insert_typed_text(std::string_view text) {
  std::shared_ptr<InputHandler> handler = input_handler();
  if (!handler || text.empty()) return false;
  handler->replace_text_in_range(std::nullopt, text, *this, app_);
  return true;
}

}  // namespace vantrell::ui
