#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "ui/framework/action.h"
#include "ui/framework/app.h"
#include "ui/framework/display_list.h"
#include "ui/framework/drag.h"
#include "ui/framework/element.h"
#include "ui/framework/element_state.h"
#include "ui/framework/flex_layout.h"
#include "ui/framework/focus.h"
#include "ui/framework/frame_input.h"
#include "ui/framework/input_event.h"
#include "ui/framework/style.h"
#include "ui/framework/tooltip.h"
#include "ui/framework/window_host.h"

namespace vantrell::ui {

// The interval of animation frames and next-frame callbacks.
inline constexpr Nanos kFrameInterval = std::chrono::milliseconds(16);
// Two presses closer than this in time and distance count as one double
// press (the desktop's defaults).
inline constexpr Nanos kDoubleClickTime = std::chrono::milliseconds(500);
inline constexpr float kDoubleClickDistance = 4;

struct Hitbox {
  HitboxId id;
  Bounds bounds;  // clipped to the content mask it was inserted under
  HitboxBehavior behavior = HitboxBehavior::Normal;
  std::optional<CursorStyle> cursor;
};

// What one frame produced: the element tree (kept for inspection), the
// display list, the hitboxes, the entities whose views were rendered and
// what the frame registered for the events that follow it.
struct Frame {
  AnyElement root;
  DisplayList display_list;
  std::vector<Hitbox> hitboxes;
  std::vector<std::pair<std::string_view, HitboxId>> groups;
  std::unordered_set<EntityId> rendered_entities;
  // Hitboxes under the mouse, topmost first, up to a blocking one (the
  // hovered ones).
  std::vector<HitboxId> mouse_hits;
  // Every hitbox under the mouse, also below a blocking one (the ones hit
  // for scrolling).
  std::vector<HitboxId> scroll_hits;
  std::shared_ptr<FrameInput> input = std::make_shared<FrameInput>();
  uint64_t number = 0;

  void clear();
};

// A top-level window of the app, bound to one desktop window. Its root view
// renders the element tree of each frame.
class Window {
 public:
  Window(App& app, WindowId id, const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  WindowId id() const { return id_; }
  App& app() { return app_; }

  // The desktop window.
  uint64_t native_handle() const;
  Bounds bounds() const;
  Size viewport_size() const;
  float scale_factor() const;
  void set_bounds(const Bounds& bounds);
  const std::string& title() const { return title_; }
  void set_title(std::string title);
  bool is_active() const;
  void activate();
  bool is_visible() const;
  // Closes the window after the current update; its close observers run.
  void close();
  bool closed() const { return closed_; }
  // Decides whether a close request from the desktop closes the window.
  void on_should_close(std::function<bool(Window&, App&)> handler) { should_close_ = std::move(handler); }

  // The root font size that rem lengths refer to.
  float rem_size() const { return rem_size_; }
  void set_rem_size(float rem) { rem_size_ = rem; }
  // Line height of the default text style at the rem size.
  float line_height() const;

  // Frames.
  void refresh();
  void request_animation_frame();
  void on_next_frame(UniqueFunction<void(Window&, App&)> callback);
  // Draws a frame now (render, layout, prepaint, paint, present).
  void draw();
  bool dirty() const { return dirty_; }
  uint64_t frame_count() const { return last_frame_.number; }
  const Frame& last_frame() const { return last_frame_; }
  // Replays the last frame into a new image (device pixels).
  QImage render_image() const;

  // Pointer position (client, logical pixels); hover follows it.
  Point mouse_position() const { return mouse_position_; }
  void handle_mouse_move(Point position);
  // The cursor of the topmost hovered element that sets one.
  CursorStyle cursor_style() const;

  // ---- events, dispatched against the last frame ----
  // True when something took the event: a listener stopped it or prevented
  // its default, a bound action was handled, or it typed into the focused
  // text field.
  bool dispatch_event(const InputEvent& event);
  // Text typed apart from a key event; goes to the focused text field.
  bool dispatch_typed_text(std::string_view text);
  // Listeners call these while an event is dispatched.
  void stop_propagation() { propagating_ = false; }
  // From an action handler: lets the action go on to the next handler.
  void propagate() { propagating_ = true; }
  bool propagating() const { return propagating_; }
  // On a press: keeps the focus where it is.
  void prevent_default() { default_prevented_ = true; }
  bool default_prevented() const { return default_prevented_; }
  // Whether a scroll container already moved for the wheel event being
  // dispatched (containers further out then leave it).
  bool wheel_scrolled() const { return wheel_scrolled_; }
  void mark_wheel_scrolled() { wheel_scrolled_ = true; }
  // Paint: a listener that sees every event of its kind in this frame, in
  // both phases, wherever the pointer is.
  template <class E>
  void on_mouse_event(std::function<void(const E&, DispatchPhase, Window&, App&)> f) {
    frame_.input->listeners(mouse_event_kind<E>())
        .push_back([f = std::move(f)](const void* e, DispatchPhase phase, Window& w, App& a) {
          f(*static_cast<const E*>(e), phase, w, a);
        });
  }
  // The hitbox is anywhere under the pointer, also below others.
  bool is_hit_for_scroll(HitboxId hitbox) const;
  std::optional<Bounds> hitbox_bounds(HitboxId hitbox) const;
  std::optional<MouseButton> pressed_button() const { return pressed_button_; }
  Modifiers modifiers() const { return modifiers_; }
  // Where the last press was (the one held, if any).
  std::optional<Point> press_position() const { return press_position_; }

  // ---- focus ----
  FocusId focused() const;
  void focus(const FocusHandle& handle);
  void blur();
  // Focuses `handle` once the event or update being handled is over (after
  // the framework's own focus change on a press).
  void focus_at_end_of_event(const FocusHandle& handle);
  // The focus is on the element of `id` or inside it, as of the last frame.
  bool focus_path_contains(FocusId id) const;
  // The key contexts from the root to the focus, as of the last frame.
  std::vector<KeyContext> key_context_stack() const;

  // ---- actions ----
  // Delivers an action along the path to the focus (capture, then bubble);
  // true when a handler took it.
  bool dispatch_action(const Action& action);
  // The same for a registered action name; an error for an unknown name.
  Result<bool> dispatch_action_by_name(std::string_view name);

  // ---- text input ----
  // Paint: the focused element's text field for this frame (ignored unless
  // `handle` has the focus).
  void handle_input(const FocusHandle& handle, std::shared_ptr<InputHandler> handler);
  // The text field of the focused element, as of the last frame.
  std::shared_ptr<InputHandler> input_handler() const;

  // ---- drags and tooltips ----
  bool has_active_drag() const { return drag_.active.has_value(); }
  template <class T>
  const T* active_drag() const {
    if (!drag_.active || drag_.active->type != typeid(T)) return nullptr;
    return static_cast<const T*>(drag_.active->value.get());
  }
  void cancel_drag();
  // Paint: a press on an element that can be dragged.
  void arm_drag(PendingDrag pending) { drag_.pending = std::move(pending); }
  DragState& drag_state() { return drag_; }
  bool tooltip_visible() const { return tooltip_.view.has_value(); }
  TooltipState& tooltip_state() { return tooltip_; }

  // ---- element state kept across frames ----
  // Element ids enclosing the element being built (layout, prepaint, paint).
  void push_element_id(std::string_view id) { id_stack_.push_back(id); }
  void pop_element_id() { id_stack_.pop_back(); }
  // "outer/inner/id": the id within the ids around it.
  std::string element_key(std::string_view id) const;
  // State under `key`, made by `make()` when absent; dropped after a frame
  // that did not ask for it.
  template <class T, class F>
  std::shared_ptr<T> element_state(const std::string& key, F&& make) {
    return element_states_.get<T>(key, frame_.number, std::forward<F>(make));
  }

  // ---- used by elements while a frame is built ----
  FlexLayout& layout_engine() { return layout_; }
  const TextStyle& text_style() const { return *text_styles_.back(); }
  void push_text_style(const TextStyle* style) { text_styles_.push_back(style); }
  void pop_text_style() { text_styles_.pop_back(); }
  Bounds content_mask() const { return content_masks_.back(); }
  void push_content_mask(Bounds mask) { content_masks_.push_back(mask.intersect(content_masks_.back())); }
  void pop_content_mask() { content_masks_.pop_back(); }
  HitboxId insert_hitbox(Bounds bounds, HitboxBehavior behavior = HitboxBehavior::Normal,
                         std::optional<CursorStyle> cursor = std::nullopt);
  void register_group(std::string_view group, HitboxId hitbox);
  bool is_hovered(HitboxId hitbox) const;
  bool is_group_hovered(std::string_view group) const;
  void record_rendered(EntityId id) { frame_.rendered_entities.insert(id); }
  bool rendered(EntityId id) const { return last_frame_.rendered_entities.contains(id); }
  DisplayList& display_list() { return frame_.display_list; }
  // Paints an SVG asset as a mask in `color`; unknown assets draw nothing.
  void paint_svg(const std::string& path, Bounds bounds, Hsla color);
  void paint_quad(const QuadCmd& quad) { frame_.display_list.push(quad); }
  FrameInput& frame_input() { return *frame_.input; }
  void push_dispatch_node(const Interactivity* source, FocusId focus) { frame_.input->dispatch.push(source, focus); }
  void pop_dispatch_node() { frame_.input->dispatch.pop(); }
  // A press on the hitbox moves the focus to `handle`.
  void register_focusable(HitboxId hitbox, const FocusHandle& handle) {
    frame_.input->focusable.emplace_back(hitbox, handle);
  }
  // Paint: while set, hitboxes are not inserted (overlays take no pointer).
  void set_hitboxes_suppressed(bool suppressed) { hitboxes_suppressed_ = suppressed; }

  // Framework use.
  void set_root(std::function<AnyElement(Window&, App&)> render_root, EntityId root_entity);
  void bind(std::unique_ptr<HostedWindow> hosted) { hosted_ = std::move(hosted); }
  void host_resized();
  bool host_close_requested();
  void destroy_hosted();

 private:
  void schedule_draw();
  void frame_tick();
  void compute_mouse_hits(Frame& frame) const;
  void paint_overlays();

  // Event dispatch (event_dispatch.cpp, key_dispatch.cpp).
  template <class E>
  void dispatch_mouse_listeners(FrameInput& input, const E& event);
  bool dispatch_mouse_down(MouseDownEvent event);
  bool dispatch_mouse_up(MouseUpEvent event);
  bool dispatch_mouse_move(const MouseMoveEvent& event);
  bool dispatch_wheel(const ScrollWheelEvent& event);
  bool dispatch_key_down(const KeyDownEvent& event);
  bool dispatch_key_up(const KeyUpEvent& event);
  bool dispatch_action_on_path(const Action& action, FrameInput& input, std::span<const int> path);
  bool keyboard_click(FrameInput& input, std::span<const int> path, const KeyDownEvent& event);
  bool insert_typed_text(std::string_view text);
  void begin_event();
  void move_pointer(Point position);
  void notify_hover(FrameInput& input);
  void focus_pressed_element(FrameInput& input);
  void update_drag_on_move(const MouseMoveEvent& event);
  void finish_drag_on_release();

  App& app_;
  WindowId id_;
  std::string title_;
  std::unique_ptr<HostedWindow> hosted_;
  std::function<AnyElement(Window&, App&)> render_root_;
  EntityId root_entity_ = 0;
  std::function<bool(Window&, App&)> should_close_;
  float rem_size_ = 16;
  bool closed_ = false;
  bool dirty_ = true;
  bool draw_scheduled_ = false;
  bool tick_scheduled_ = false;
  bool animation_requested_ = false;
  bool drawing_ = false;
  std::vector<UniqueFunction<void(Window&, App&)>> next_frame_callbacks_;
  Point mouse_position_{-1, -1};

  // Input state across frames.
  std::weak_ptr<const detail::FocusCell> focus_;
  bool propagating_ = true;
  bool default_prevented_ = false;
  bool wheel_scrolled_ = false;
  bool hitboxes_suppressed_ = false;
  std::optional<MouseButton> pressed_button_;
  Modifiers modifiers_;
  std::optional<Point> press_position_;
  struct LastPress {
    MouseButton button = MouseButton::Left;
    Point position;
    SteadyTime time;
    int count = 0;
  };
  std::optional<LastPress> last_press_;
  DragState drag_;
  TooltipState tooltip_;
  std::vector<std::string_view> id_stack_;
  ElementStateStore element_states_;

  FlexLayout layout_;
  TextStyle default_text_style_;
  std::vector<const TextStyle*> text_styles_;
  std::vector<Bounds> content_masks_;
  Frame frame_;
  Frame last_frame_;
  mutable DisplayListPainter painter_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

template <class V, class F>
Window& App::open_window(const WindowOptions& options, F&& build_view) {
  auto window = std::make_unique<Window>(*this, next_entity_id(), options);
  Window& w = add_window(std::move(window));
  Entity<V> view = std::forward<F>(build_view)(w, *this);
  w.set_root(
      [view](Window& win, App& app) {
        return view.update(app, [&](V& v, Context<V>& cx) { return AnyElement(v.render(win, cx)); });
      },
      view.id());
  return w;
}

}  // namespace vantrell::ui
