#include "ui/framework/interactivity.h"

#include <cmath>

#include "ui/framework/window.h"

namespace vantrell::ui {

bool Interactivity::needs_hitbox() const {
  return !mouse_down.empty() || !mouse_up.empty() || !mouse_move.empty() || !scroll_wheel.empty() || !click.empty() ||
         hover || static_cast<bool>(focus) || tooltip || occlude || drag || !drag_move.empty() || !drop.empty();
}

bool Interactivity::needs_dispatch_node() const {
  return !key_context.empty() || static_cast<bool>(focus) || !key_down.empty() || !key_down_capture.empty() ||
         !key_up.empty() || !key_up_capture.empty() || !actions.empty() || !click.empty();
}

namespace {

template <class E>
void add_button_listeners(const std::vector<Interactivity::ButtonListener<E>>& listeners, HitboxId hitbox,
                          Window& window) {
  for (const auto& listener : listeners) {
    const auto* l = &listener;  // the element outlives its frame's listeners
    window.on_mouse_event<E>([l, hitbox](const E& e, DispatchPhase phase, Window& w, App& app) {
      if (phase != l->phase) return;
      if (l->button && e.button != *l->button) return;
      if (w.is_hovered(hitbox) == l->outside) return;
      l->f(e, w, app);
    });
  }
}

// The container's own wheel scrolling: lines count the window's line height
// in whole pixels; the offset is not clamped until the next frame.
void add_container_scroll(Element& element, HitboxId hitbox, Window& window) {
  ScrollHandle handle = *element.scroll_state;
  const bool x = element.style.overflow_x == Overflow::Scroll;
  const bool y = element.style.overflow_y == Overflow::Scroll;
  window.on_mouse_event<ScrollWheelEvent>(
      [handle, x, y, hitbox](const ScrollWheelEvent& e, DispatchPhase phase, Window& w, App&) mutable {
        if (phase != DispatchPhase::Bubble || w.wheel_scrolled() || !w.is_hit_for_scroll(hitbox)) return;
        Point delta = e.delta.pixel_delta(std::round(w.line_height()));
        Point offset = handle.offset();
        Size max = handle.max_offset();
        bool moved = false;
        if (y && max.height > 0 && delta.y != 0 && std::isfinite(delta.y)) {
          offset.y += delta.y;
          moved = true;
        }
        if (x && max.width > 0 && delta.x != 0 && std::isfinite(delta.x)) {
          offset.x += delta.x;
          moved = true;
        }
        if (!moved) return;
        handle.set_offset(offset);
        w.mark_wheel_scrolled();
        w.refresh();
      });
}

void add_click_listener(const Interactivity& i, HitboxId hitbox, Window& window) {
  const auto* listeners = &i.click;
  window.on_mouse_event<MouseUpEvent>(
      [listeners, hitbox](const MouseUpEvent& e, DispatchPhase phase, Window& w, App& app) {
        if (phase != DispatchPhase::Bubble || e.button != MouseButton::Left || !w.is_hovered(hitbox)) return;
        // The press must have been on the element too.
        auto press = w.press_position();
        auto where = w.hitbox_bounds(hitbox);
        if (!press || !where || !where->contains(*press)) return;
        ClickEvent click{*press, e.position, e.modifiers, std::max(1, e.click_count), false};
        for (const auto& f : *listeners) f(click, w, app);
      });
}

void add_drag_listeners(Element& element, const Interactivity& i, HitboxId hitbox, Window& window) {
  if (i.drag) {
    const auto* source = &*i.drag;
    const Bounds bounds = element.bounds;
    window.on_mouse_event<MouseDownEvent>(
        [source, hitbox, bounds](const MouseDownEvent& e, DispatchPhase phase, Window& w, App&) {
          if (phase != DispatchPhase::Bubble || e.button != MouseButton::Left || !w.is_hovered(hitbox)) return;
          w.arm_drag(PendingDrag{e.position, bounds, source->type, source->value, source->preview});
        });
  }
  for (const auto& listener : i.drag_move) {
    const auto* l = &listener;
    const Bounds bounds = element.bounds;
    window.on_mouse_event<MouseMoveEvent>(
        [l, bounds](const MouseMoveEvent& e, DispatchPhase phase, Window& w, App& app) {
          if (phase != DispatchPhase::Bubble) return;
          const auto& active = w.drag_state().active;
          if (!active || active->type != l->type) return;
          l->f(active->value.get(), e.position, bounds, w, app);
        });
  }
  for (const auto& listener : i.drop) {
    const auto* l = &listener;
    window.on_mouse_event<MouseUpEvent>([l, hitbox](const MouseUpEvent& e, DispatchPhase phase, Window& w, App& app) {
      if (phase != DispatchPhase::Bubble || e.button != MouseButton::Left || !w.is_hovered(hitbox)) return;
      const auto& active = w.drag_state().active;
      if (!active || active->type != l->type) return;
      auto value = active->value;  // the listener may end the drag
      l->f(value.get(), w, app);
    });
  }
}

}  // namespace

void paint_interactivity(Element& element, Window& window) {
  if (!element.hitbox) return;
  const HitboxId hitbox = *element.hitbox;
  if (const Interactivity* i = element.interactivity.get()) {
    add_button_listeners(i->mouse_down, hitbox, window);
    add_button_listeners(i->mouse_up, hitbox, window);
    for (const auto& listener : i->mouse_move) {
      const auto* f = &listener;
      window.on_mouse_event<MouseMoveEvent>(
          [f, hitbox](const MouseMoveEvent& e, DispatchPhase phase, Window& w, App& app) {
            if (phase == DispatchPhase::Bubble && w.is_hovered(hitbox)) (*f)(e, w, app);
          });
    }
    for (const auto& listener : i->scroll_wheel) {
      const auto* f = &listener;
      window.on_mouse_event<ScrollWheelEvent>(
          [f, hitbox](const ScrollWheelEvent& e, DispatchPhase phase, Window& w, App& app) {
            if (phase == DispatchPhase::Bubble && w.is_hit_for_scroll(hitbox)) (*f)(e, w, app);
          });
    }
    if (!i->click.empty()) add_click_listener(*i, hitbox, window);
    if (i->hover) {
      window.frame_input().hover_listeners.push_back(
          {hitbox, std::make_shared<bool>(window.is_hovered(hitbox)), &i->hover});
    }
    if (i->focus) window.register_focusable(hitbox, i->focus);
    if (i->tooltip) paint_tooltip_owner(element, hitbox, i->tooltip, window);
    add_drag_listeners(element, *i, hitbox, window);
  }
  // Registered after the element's own wheel listeners, so that in the
  // bubble phase (run in reverse) the container scrolls before they run.
  if (element.scroll_state) add_container_scroll(element, hitbox, window);
}

}  // namespace vantrell::ui
