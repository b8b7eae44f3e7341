#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "ui/framework/app.h"
#include "ui/framework/display_list.h"
#include "ui/framework/element.h"
#include "ui/framework/flex_layout.h"
#include "ui/framework/style.h"
#include "ui/framework/window_host.h"

namespace vantrell::ui {

// The interval of animation frames and next-frame callbacks.
inline constexpr Nanos kFrameInterval = std::chrono::milliseconds(16);

struct Hitbox {
  HitboxId id;
  Bounds bounds;  // clipped to the content mask it was inserted under
  HitboxBehavior behavior = HitboxBehavior::Normal;
  std::optional<CursorStyle> cursor;
};

// What one frame produced: the element tree (kept for inspection), the
// display list, the hitboxes and the entities whose views were rendered.
struct Frame {
  AnyElement root;
  DisplayList display_list;
  std::vector<Hitbox> hitboxes;
  std::vector<std::pair<std::string_view, HitboxId>> groups;
  std::unordered_set<EntityId> rendered_entities;
  // Hitboxes under the mouse, topmost first, up to a blocking one.
  std::vector<HitboxId> mouse_hits;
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
