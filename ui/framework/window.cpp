#include "ui/framework/window.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "ui/framework/elements.h"
#include "ui/framework/pixel_commands.h"
#include "ui/framework/image_cache.h"
#include "ui/framework/text_system.h"

namespace vantrell::ui {

void Frame::clear() {
  root = AnyElement();
  display_list.clear();
  hitboxes.clear();
  groups.clear();
  rendered_entities.clear();
  mouse_hits.clear();
  scroll_hits.clear();
  // A dispatch still running may hold the old one.
  input = std::make_shared<FrameInput>();
}

Window::Window(App& app, WindowId id, const WindowOptions& options) : app_(app), id_(id), title_(options.title) {
  std::weak_ptr<int> alive = alive_;
  HostedWindowEvents events;
  events.resized = [this, alive] {
    if (!alive.expired()) host_resized();
  };
  events.activation = [this, alive](bool) {
    if (!alive.expired()) refresh();
  };
  events.input = [this, alive](const InputEvent& e) { return !alive.expired() && dispatch_event(e); };
  events.typed_text = [this, alive](std::string_view text) { return !alive.expired() && dispatch_typed_text(text); };
  events.close_requested = [this, alive] { return alive.expired() || host_close_requested(); };
  hosted_ = app.window_host().create_window(options, std::move(events));
}

Window::~Window() { destroy_hosted(); }

uint64_t Window::native_handle() const { return hosted_ ? hosted_->native_handle() : 0; }
Bounds Window::bounds() const { return hosted_ ? hosted_->bounds() : Bounds{}; }
Size Window::viewport_size() const { return bounds().size; }
float Window::scale_factor() const { return hosted_ ? hosted_->scale_factor() : 1.0f; }
bool Window::is_active() const { return hosted_ && hosted_->is_active(); }
bool Window::is_visible() const { return hosted_ && hosted_->is_visible(); }

void Window::set_bounds(const Bounds& b) {
  if (hosted_) hosted_->set_bounds(b);
  refresh();
}

void Window::set_title(std::string title) {
  title_ = std::move(title);
  if (hosted_) hosted_->set_title(title_);
}

void Window::activate() {
  if (hosted_) hosted_->activate();
}

void Window::close() {
  if (closed_) return;
  closed_ = true;
  WindowId id = id_;
  app_.defer([id](App& app) {
    if (Window* w = app.window(id)) app.window_closed(*w);
  });
}

void Window::destroy_hosted() {
  if (hosted_) {
    hosted_->destroy();
    hosted_.reset();
  }
}

bool Window::host_close_requested() {
  if (should_close_ && !should_close_(*this, app_)) return false;
  // Closing may destroy this window before close() returns.
  App& app = app_;
  close();
  app.flush_effects();
  return true;
}

void Window::host_resized() { refresh(); }

float Window::line_height() const {
  TextStyle style = default_text_style_;
  style.font_size = rem_size_;
  return style.line_height_px(rem_size_);
}

void Window::set_root(std::function<AnyElement(Window&, App&)> render_root, EntityId root_entity) {
  render_root_ = std::move(render_root);
  root_entity_ = root_entity;
  refresh();
}

void Window::refresh() {
  if (closed_) return;
  dirty_ = true;
  schedule_draw();
}

void Window::schedule_draw() {
  if (draw_scheduled_) return;
  draw_scheduled_ = true;
  std::weak_ptr<int> alive = alive_;
  app_.dispatcher().dispatch_foreground([this, alive] {
    if (alive.expired()) return;
    draw_scheduled_ = false;
    if (dirty_) draw();
  });
}

void Window::request_animation_frame() {
  animation_requested_ = true;
  if (tick_scheduled_ || closed_) return;
  tick_scheduled_ = true;
  std::weak_ptr<int> alive = alive_;
  app_.dispatcher().dispatch_after(kFrameInterval, [this, alive] {
    if (!alive.expired()) frame_tick();
  });
}

void Window::on_next_frame(UniqueFunction<void(Window&, App&)> callback) {
  next_frame_callbacks_.push_back(std::move(callback));
  bool was_requested = animation_requested_;
  request_animation_frame();
  animation_requested_ = was_requested;
}

void Window::frame_tick() {
  tick_scheduled_ = false;
  auto callbacks = std::move(next_frame_callbacks_);
  next_frame_callbacks_.clear();
  if (!callbacks.empty()) {
    app_.update([&](App& app) {
      for (auto& callback : callbacks) callback(*this, app);
    });
  }
  if (animation_requested_ && !closed_) {
    animation_requested_ = false;
    draw();
  }
}

void Window::draw() {
  if (closed_ || drawing_ || !render_root_) return;
  drawing_ = true;
  dirty_ = false;
  app_.begin_update();

  frame_.clear();
  frame_.number = last_frame_.number + 1;
  layout_.clear();
  text_styles_.assign(1, &default_text_style_);
  const Size viewport = viewport_size();
  content_masks_.assign(1, Bounds{{0, 0}, viewport});

  auto root = std::make_shared<ViewElement>();
  root->entity = root_entity_;
  root->render = render_root_;
  frame_.root = AnyElement(root);
  LayoutId root_id = root->layout(*this);
  layout_.compute(root_id, viewport, rem_size_);
  root->prepaint(*this, {0, 0});
  compute_mouse_hits(frame_);
  tooltip_.owner_painted = false;
  root->paint(*this);
  paint_overlays();
  element_states_.end_frame(frame_.number);

  std::swap(frame_, last_frame_);
  frame_.clear();
  app_.text_system().finish_frame();
  app_.image_cache().finish_frame();
  drawing_ = false;

  if (hosted_ && hosted_->presents()) hosted_->present(render_image());
  app_.end_update();
}

QImage Window::render_image() const {
  const float scale = scale_factor();
  const Size size = viewport_size();
  QImage image(std::max(1, static_cast<int>(std::ceil(size.width * scale))),
               std::max(1, static_cast<int>(std::ceil(size.height * scale))), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter_.paint(last_frame_.display_list, painter, scale);
  painter.end();
  painter_.finish_frame();
  return image;
}

HitboxId Window::insert_hitbox(Bounds bounds, HitboxBehavior behavior, std::optional<CursorStyle> cursor) {
  if (hitboxes_suppressed_) return HitboxId{0};
  HitboxId id{static_cast<uint32_t>(frame_.hitboxes.size() + 1)};
  frame_.hitboxes.push_back({id, bounds.intersect(content_mask()), behavior, cursor});
  return id;
}

CursorStyle Window::cursor_style() const {
  for (HitboxId id : last_frame_.mouse_hits) {
    const Hitbox& h = last_frame_.hitboxes[id.value - 1];
    if (h.cursor) return *h.cursor;
  }
  return CursorStyle::Arrow;
}

void Window::register_group(std::string_view group, HitboxId hitbox) { frame_.groups.emplace_back(group, hitbox); }

void Window::compute_mouse_hits(Frame& frame) const {
  frame.mouse_hits.clear();
  frame.scroll_hits.clear();
  bool blocked = false;
  for (auto it = frame.hitboxes.rbegin(); it != frame.hitboxes.rend(); ++it) {
    if (!it->bounds.contains(mouse_position_)) continue;
    frame.scroll_hits.push_back(it->id);
    if (blocked) continue;
    frame.mouse_hits.push_back(it->id);
    if (it->behavior == HitboxBehavior::BlockMouse) blocked = true;
  }
}

bool Window::is_hit_for_scroll(HitboxId hitbox) const {
  const Frame& f = drawing_ ? frame_ : last_frame_;
  return std::find(f.scroll_hits.begin(), f.scroll_hits.end(), hitbox) != f.scroll_hits.end();
}

std::optional<Bounds> Window::hitbox_bounds(HitboxId hitbox) const {
  const Frame& f = drawing_ ? frame_ : last_frame_;
  if (hitbox.value == 0 || hitbox.value > f.hitboxes.size()) return std::nullopt;
  return f.hitboxes[hitbox.value - 1].bounds;
}

std::string Window::element_key(std::string_view id) const {
  std::string key;
  for (std::string_view part : id_stack_) {
    key += part;
    key += '/';
  }
  key += id;
  return key;
}

bool Window::is_hovered(HitboxId hitbox) const {
  // While a frame is painted its own hits count; otherwise the last frame's.
  const Frame& f = drawing_ ? frame_ : last_frame_;
  return std::find(f.mouse_hits.begin(), f.mouse_hits.end(), hitbox) != f.mouse_hits.end();
}

bool Window::is_group_hovered(std::string_view group) const {
  const Frame& f = drawing_ ? frame_ : last_frame_;
  for (const auto& [name, hitbox] : f.groups) {
    if (name == group && is_hovered(hitbox)) return true;
  }
  return false;
}

void Window::paint_svg(const std::string& path, Bounds b, Hsla color) {
  if (b.empty() || color.is_transparent()) return;
  const float scale = scale_factor();
  QImage mask = app_.image_cache().svg_mask(app_.asset_source(), path, static_cast<int>(std::lround(b.size.width * scale)),
                                            static_cast<int>(std::lround(b.size.height * scale)));
  if (mask.isNull()) return;
  frame_.display_list.push(MaskCmd{b, mask, color});
}

}  // namespace vantrell::ui
