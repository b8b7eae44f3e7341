#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "ui/framework/ui.h"
#include "ui/toolkit/smooth_wheel.h"

// Small callbacks that many views attach to their elements, kept in one
// place so that each behaves the same everywhere. The filters act in the
// bubble phase only: when their condition holds they do their one action,
// otherwise the event travels on.
namespace vantrell::ui {

// Passes wheel events over the element (also below other elements) to the
// smooth wheel of the container whose scroll state is `handle`.
inline Listener<ScrollWheelEvent> wheel_forwarder(SharedSmoothWheelState state, ScrollHandle handle) {
  return [state = std::move(state), handle = std::move(handle)](const ScrollWheelEvent& e, Window& w, App& app) {
    smooth_wheel_scroll(state, handle, e, w, app);
  };
}

// Keeps the framework from reacting (moving the focus) to a press of
// `button` on the element; other buttons pass. Install with
// `on_any_mouse_down`, which only fires for the topmost element.
inline Listener<MouseDownEvent> press_blocker(MouseButton button) {
  return [button](const MouseDownEvent& e, Window& w, App&) {
    if (e.button == button) w.prevent_default();
  };
}

// Stops an event of the element from reaching the elements behind it.
template <class E>
Listener<E> event_stopper() {
  return [](const E&, Window& w, App&) { w.stop_propagation(); };
}

// Entry animation steps, given the eased progress p (0 to 1).
template <class E>
void fade_in_frame(E& element, float p) {
  element.opacity(p);
}
// Fades in while moving 5 px up into place.
template <class E>
void fade_and_rise_frame(E& element, float p) {
  element.opacity(p);
  element.margin_top(px(5 * (1 - p)));
}

// A one-shot callback: calls `callback` once with a copy of `text`, then
// lets go of both.
using TextCallback = std::function<void(std::string, Window&, App&)>;
template <class Event>
Listener<Event> text_callback_shim(std::string text, std::shared_ptr<const TextCallback> callback) {
  struct Held {
    std::string text;
    std::shared_ptr<const TextCallback> callback;
  };
  auto held = std::make_shared<std::optional<Held>>(Held{std::move(text), std::move(callback)});
  return [held](const Event&, Window& w, App& app) {
    if (!*held) return;
    Held taken = std::move(**held);
    held->reset();
    (*taken.callback)(std::move(taken.text), w, app);
  };
}

}  // namespace vantrell::ui
