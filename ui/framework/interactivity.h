#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <utility>
#include <vector>

#include "ui/framework/action.h"
#include "ui/framework/any_view.h"
#include "ui/framework/element.h"
#include "ui/framework/focus.h"
#include "ui/framework/input_event.h"
#include "ui/framework/key_context.h"
#include "ui/framework/scroll_handle.h"

namespace vantrell::ui {

template <class E>
using Listener = std::function<void(const E&, Window&, App&)>;

// A typed drag moving over the window.
template <class T>
struct DragMoveEvent {
  Point position;  // the pointer, window coordinates
  Bounds bounds;   // the listening element
  const T& value;
};

// What an element does with input: listeners, key context, focus, scroll
// state, tooltip and drag roles. Kept apart from Element so that elements
// that take no input carry nothing.
struct Interactivity {
  template <class E>
  struct ButtonListener {
    std::optional<MouseButton> button;  // nullopt: any button
    DispatchPhase phase = DispatchPhase::Bubble;
    bool outside = false;  // fires when the pointer is not over the element
    Listener<E> f;
  };
  struct ActionListener {
    ActionTypeId type = nullptr;
    DispatchPhase phase = DispatchPhase::Bubble;
    std::function<void(const Action&, Window&, App&)> f;
  };
  struct DragSource {
    std::type_index type = typeid(void);
    std::shared_ptr<const void> value;
    std::function<AnyView(const void* value, Point offset, Window&, App&)> preview;
  };
  struct DragMoveListener {
    std::type_index type = typeid(void);
    std::function<void(const void* value, Point position, Bounds bounds, Window&, App&)> f;
  };
  struct DropListener {
    std::type_index type = typeid(void);
    std::function<void(const void* value, Window&, App&)> f;
  };

  std::vector<ButtonListener<MouseDownEvent>> mouse_down;
  std::vector<ButtonListener<MouseUpEvent>> mouse_up;
  std::vector<Listener<MouseMoveEvent>> mouse_move;
  std::vector<Listener<ScrollWheelEvent>> scroll_wheel;
  std::vector<Listener<ClickEvent>> click;
  std::function<void(bool hovered, Window&, App&)> hover;
  std::vector<Listener<KeyDownEvent>> key_down_capture;
  std::vector<Listener<KeyDownEvent>> key_down;
  std::vector<Listener<KeyUpEvent>> key_up_capture;
  std::vector<Listener<KeyUpEvent>> key_up;
  std::vector<ActionListener> actions;
  KeyContext key_context;
  FocusHandle focus;
  std::optional<ScrollHandle> scroll;
  std::function<AnyView(Window&, App&)> tooltip;
  bool occlude = false;
  std::optional<DragSource> drag;
  std::vector<DragMoveListener> drag_move;
  std::vector<DropListener> drop;

  bool needs_hitbox() const;
  // Takes part in key dispatch (context, focus, key or action listeners).
  bool needs_dispatch_node() const;
};

// Registers the element's listeners with the window for the frame being
// painted; called by Element::paint before the children paint.
void paint_interactivity(Element& element, Window& window);

// The input setters shared by element builders.
template <class Self>
class Interactive {
 public:
  // Pointer presses and releases over the element (bubble phase).
  Self& on_mouse_down(MouseButton button, Listener<MouseDownEvent> f) {
    return add_down({button, DispatchPhase::Bubble, false, std::move(f)});
  }
  Self& on_any_mouse_down(Listener<MouseDownEvent> f) {
    return add_down({std::nullopt, DispatchPhase::Bubble, false, std::move(f)});
  }
  // Over the element, before the elements inside it see the press.
  Self& capture_mouse_down(MouseButton button, Listener<MouseDownEvent> f) {
    return add_down({button, DispatchPhase::Capture, false, std::move(f)});
  }
  Self& capture_any_mouse_down(Listener<MouseDownEvent> f) {
    return add_down({std::nullopt, DispatchPhase::Capture, false, std::move(f)});
  }
  // A press anywhere outside the element (capture phase).
  Self& on_mouse_down_out(Listener<MouseDownEvent> f) {
    return add_down({std::nullopt, DispatchPhase::Capture, true, std::move(f)});
  }
  Self& on_mouse_up(MouseButton button, Listener<MouseUpEvent> f) {
    return add_up({button, DispatchPhase::Bubble, false, std::move(f)});
  }
  Self& capture_mouse_up(MouseButton button, Listener<MouseUpEvent> f) {
    return add_up({button, DispatchPhase::Capture, false, std::move(f)});
  }
  // A release anywhere outside the element (capture phase).
  Self& on_mouse_up_out(MouseButton button, Listener<MouseUpEvent> f) {
    return add_up({button, DispatchPhase::Capture, true, std::move(f)});
  }
  Self& on_mouse_move(Listener<MouseMoveEvent> f) {
    return edit([&](Interactivity& i) { i.mouse_move.push_back(std::move(f)); });
  }
  // Wheel events anywhere over the element, also below other elements.
  Self& on_scroll_wheel(Listener<ScrollWheelEvent> f) {
    return edit([&](Interactivity& i) { i.scroll_wheel.push_back(std::move(f)); });
  }
  // A left press and release on the element, or Enter or Space while it has
  // the focus.
  Self& on_click(Listener<ClickEvent> f) {
    return edit([&](Interactivity& i) { i.click.push_back(std::move(f)); });
  }
  // Called when the pointer comes over the element (true) or leaves it.
  Self& on_hover(std::function<void(bool, Window&, App&)> f) {
    return edit([&](Interactivity& i) { i.hover = std::move(f); });
  }

  // Keys, while the focus is on the element or inside it.
  Self& on_key_down(Listener<KeyDownEvent> f) {
    return edit([&](Interactivity& i) { i.key_down.push_back(std::move(f)); });
  }
  Self& capture_key_down(Listener<KeyDownEvent> f) {
    return edit([&](Interactivity& i) { i.key_down_capture.push_back(std::move(f)); });
  }
  Self& on_key_up(Listener<KeyUpEvent> f) {
    return edit([&](Interactivity& i) { i.key_up.push_back(std::move(f)); });
  }
  Self& capture_key_up(Listener<KeyUpEvent> f) {
    return edit([&](Interactivity& i) { i.key_up_capture.push_back(std::move(f)); });
  }
  // Handles action A on its way from the focus to the root. A handler that
  // calls `window.propagate()` lets it go on.
  template <class A, class F>
  Self& on_action(F f) {
    return add_action<A>(DispatchPhase::Bubble, std::move(f));
  }
  // Handles action A on its way from the root to the focus.
  template <class A, class F>
  Self& capture_action(F f) {
    return add_action<A>(DispatchPhase::Capture, std::move(f));
  }
  Self& key_context(std::string_view context) {
    return edit([&](Interactivity& i) { i.key_context = KeyContext::parse(context); });
  }
  // The element is where `handle` puts the focus; a press on it focuses it.
  Self& track_focus(const FocusHandle& handle) {
    return edit([&](Interactivity& i) { i.focus = handle; });
  }
  // With overflow scrolling: the scroll state lives in `handle`.
  Self& track_scroll(const ScrollHandle& handle) {
    return edit([&](Interactivity& i) { i.scroll = handle; });
  }
  // A view shown near the pointer after it rests on the element.
  Self& tooltip(std::function<AnyView(Window&, App&)> build) {
    return edit([&](Interactivity& i) { i.tooltip = std::move(build); });
  }
  // Hides what lies below from the pointer.
  Self& occlude() {
    return edit([](Interactivity& i) { i.occlude = true; });
  }

  // Dragging the element with the left button carries `value`; `preview`
  // (value, pointer offset in the element, window, app) makes the view that
  // follows the pointer.
  template <class T, class F>
  Self& on_drag(T value, F preview) {
    return edit([&](Interactivity& i) {
      i.drag = Interactivity::DragSource{
          typeid(T), std::make_shared<const T>(std::move(value)),
          [preview = std::move(preview)](const void* v, Point offset, Window& w, App& a) mutable -> AnyView {
            return preview(*static_cast<const T*>(v), offset, w, a);
          }};
    });
  }
  // f(const DragMoveEvent<T>&, Window&, App&) while a T is dragged anywhere.
  template <class T, class F>
  Self& on_drag_move(F f) {
    return edit([&](Interactivity& i) {
      i.drag_move.push_back(
          {typeid(T), [f = std::move(f)](const void* v, Point p, Bounds b, Window& w, App& a) mutable {
             f(DragMoveEvent<T>{p, b, *static_cast<const T*>(v)}, w, a);
           }});
    });
  }
  // f(const T&, Window&, App&) when a T is dropped on the element.
  template <class T, class F>
  Self& on_drop(F f) {
    return edit([&](Interactivity& i) {
      i.drop.push_back({typeid(T), [f = std::move(f)](const void* v, Window& w, App& a) mutable {
                          f(*static_cast<const T*>(v), w, a);
                        }});
    });
  }

 private:
  template <class F>
  Self& edit(F&& f) {
    Self& self = static_cast<Self&>(*this);
    Element& node = *self.element_node();
    if (!node.interactivity) node.interactivity = std::make_unique<Interactivity>();
    f(*node.interactivity);
    return self;
  }
  Self& add_down(Interactivity::ButtonListener<MouseDownEvent> l) {
    return edit([&](Interactivity& i) { i.mouse_down.push_back(std::move(l)); });
  }
  Self& add_up(Interactivity::ButtonListener<MouseUpEvent> l) {
    return edit([&](Interactivity& i) { i.mouse_up.push_back(std::move(l)); });
  }
  template <class A, class F>
  Self& add_action(DispatchPhase phase, F f) {
    return edit([&](Interactivity& i) {
      i.actions.push_back(
          {action_type_id<A>(), phase,
           [f = std::move(f)](const Action& a, Window& w, App& app) mutable { f(static_cast<const A&>(a), w, app); }});
    });
  }
};

}  // namespace vantrell::ui
