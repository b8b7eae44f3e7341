#include "ui/toolkit/scrollbar.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace vantrell::ui {

namespace {

using std::chrono::milliseconds;

constexpr Nanos kFadeIn = milliseconds(90);
constexpr Nanos kFadeOut = milliseconds(240);
constexpr Nanos kHoverEmphasis = milliseconds(120);
constexpr std::uint8_t kHoverKey = 0;
constexpr std::uint8_t kVisibilityKey = 1;
constexpr float kTolerance = 0.5f;
constexpr float kDrawThreshold = 0.001f;
constexpr float kStripLineWheel = 20;
constexpr float kGlideSeconds = 0.025f;
constexpr float kWheelStopDistance = 0.01f;

const ListState* as_list(const ScrollTarget& t) { return std::get_if<ListState>(&t); }
const ScrollHandle* as_container(const ScrollTarget& t) { return std::get_if<ScrollHandle>(&t); }

std::size_t item_count(const ScrollTarget& t) {
  if (const ListState* list = as_list(t)) return list->item_count();
  return as_container(t)->child_count();
}

Bounds viewport_bounds(const ScrollTarget& t) {
  if (const ListState* list = as_list(t)) return list->laid_out() ? list->viewport_bounds() : Bounds{};
  return as_container(t)->bounds();
}

SteadyTime now_of(App& app) { return app.clock().steady_now(); }

float seconds_between(SteadyTime from, SteadyTime to) {
  if (to <= from) return 0;
  return std::chrono::duration<float>(to - from).count();
}

void make_list_wheel_idle(ScrollbarState& s) { s.list_wheel.phase = ListWheelPhase::Idle; }

void clear_for_generation(ScrollbarState& s, std::uint64_t generation) {
  s.drag.reset();
  s.generation = generation;
  s.thumb.reset();
  s.thumb_hovered = s.strip_hovered = false;
  s.last_position.reset();
  s.last_activity.reset();
  s.reveal_deadline.reset();
  s.visible = false;
  make_list_wheel_idle(s);
  s.animated_values.clear();
}

bool strip_contains(const Bounds& b, Point p) {
  return p.x >= b.origin.x && p.x <= b.origin.x + b.size.width && p.y >= b.origin.y &&
         p.y <= b.origin.y + b.size.height;
}

// Hover of the strip and of the thumb at pointer `p`.
std::pair<bool, bool> hover_at(const ScrollbarState& s, Point p) {
  const bool strip = strip_contains(s.strip_bounds, p);
  bool thumb = false;
  if (strip && s.thumb) {
    const float d = p.y - s.strip_bounds.origin.y;
    thumb = d >= s.thumb->thumb_offset && d <= s.thumb->thumb_offset + s.thumb->thumb_length;
  }
  return {strip, thumb};
}

Task<void> refresh_window_at(AsyncApp async, WindowId window, Nanos delay) {
  co_await async.timer(delay);
  if (App* app = async.get()) {
    if (Window* w = app->window(window)) w->refresh();
  }
}

void finish_handled(Window& window, App& app, const ScrollCallback& on_scroll) {
  window.stop_propagation();
  window.refresh();
  if (on_scroll) on_scroll(window, app);
}

void schedule_list_wheel_step(const SharedScrollbarState& state, const ListState& list, std::uint64_t generation,
                              const ScrollCallback& on_scroll, Window& window);

// One frame of the list wheel glide.
void list_wheel_step(const SharedScrollbarState& state, ListState list, std::uint64_t generation,
                     const ScrollCallback& on_scroll, Window& window, App& app) {
  ScrollbarState& s = *state;
  const ListWheelPhase phase = s.list_wheel.phase;
  s.list_wheel.phase = ListWheelPhase::Idle;
  if (phase == ListWheelPhase::Idle || s.generation != generation || s.drag) {
    s.list_wheel_step_scheduled = false;
    return;
  }
  if (phase == ListWheelPhase::Running) {
    const ListOffset top = list.logical_scroll_top();
    if (top.item_ix != s.list_wheel.scroll_top.item_ix ||
        std::abs(top.offset_in_item - s.list_wheel.scroll_top.offset_in_item) > kTolerance) {
      s.list_wheel_step_scheduled = false;
      return;
    }
  }
  const SteadyTime now = now_of(app);
  const float dt = seconds_between(s.list_wheel.step_time, now);
  const float pending = s.list_wheel.pending;
  float step = (1 - std::exp(-dt / kGlideSeconds)) * pending;
  if (std::abs(pending - step) < kTolerance) step = pending;
  const float moved = list.scroll_by(step);
  s.last_activity = now;
  if (std::abs(moved) < kWheelStopDistance || std::abs(pending - moved) < kTolerance) {
    s.list_wheel_step_scheduled = false;
  } else {
    s.list_wheel.phase = ListWheelPhase::Running;
    s.list_wheel.scroll_top = list.logical_scroll_top();
    s.list_wheel.step_time = now;
    s.list_wheel.pending = pending - moved;
    schedule_list_wheel_step(state, list, generation, on_scroll, window);
  }
  if (moved != 0) {
    window.refresh();
    if (on_scroll) on_scroll(window, app);
  }
}

void schedule_list_wheel_step(const SharedScrollbarState& state, const ListState& list, std::uint64_t generation,
                              const ScrollCallback& on_scroll, Window& window) {
  window.on_next_frame([state, list, generation, on_scroll](Window& w, App& app) {
    list_wheel_step(state, list, generation, on_scroll, w, app);
  });
  window.request_animation_frame();
}

// Whole-line wheel steps over a list glide instead of jumping.
void list_wheel(const SharedScrollbarState& state, const ListState& list, std::uint64_t generation,
                const ScrollCallback& on_scroll, const ScrollWheelEvent& e, Window& window, App& app) {
  ScrollbarState& s = *state;
  const float dy = e.delta.value.y;
  if (!e.delta.in_lines() || !std::isfinite(dy) || std::abs(dy) < kWheelMinLines) return;
  if (s.generation != generation || s.drag) return;
  const float distance = dy * -kWheelLinePixels;
  const SteadyTime now = now_of(app);
  s.last_activity = now;
  ListState target = list;
  if (animations_disabled()) {
    make_list_wheel_idle(s);
    target.scroll_by(distance);
  } else {
    ListWheelAnimation& anim = s.list_wheel;
    if (anim.phase == ListWheelPhase::Idle) {
      anim.phase = ListWheelPhase::Started;
      anim.step_time = now;
      anim.pending = distance;
    } else if (distance == 0 || (distance > 0) == (anim.pending > 0)) {
      anim.pending += distance;
    } else {
      anim.pending = distance;
    }
    if (!s.list_wheel_step_scheduled) {
      s.list_wheel_step_scheduled = true;
      schedule_list_wheel_step(state, list, generation, on_scroll, window);
    }
  }
  finish_handled(window, app, on_scroll);
}

// The wheel turned over the strip itself: an immediate scroll.
void strip_wheel(ScrollbarState& s, const ScrollTarget& target, std::uint64_t generation,
                 const ScrollCallback& on_scroll, const ScrollWheelEvent& e, Window& window, App& app) {
  if (s.generation != generation || !s.thumb) return;
  if (const ScrollHandle* container = as_container(target)) {
    const Point delta = e.delta.pixel_delta(std::round(window.line_height()));
    const float d = delta.y != 0 ? delta.y : delta.x;
    if (d == 0 || !std::isfinite(d)) return;
    ScrollHandle handle = *container;
    Point offset = handle.offset();
    offset.y = std::clamp(offset.y + d, -handle.max_offset().height, 0.0f);
    handle.set_offset(offset);
  } else {
    const float d = e.delta.in_lines() ? e.delta.value.y * kStripLineWheel : e.delta.value.y;
    if (d == 0 || !std::isfinite(d)) return;
    ListState list = *as_list(target);
    list.scroll_by(-d);
  }
  window.prevent_default();
  finish_handled(window, app, on_scroll);
}

void strip_press(ScrollbarState& s, const ScrollTarget& target, std::uint64_t generation,
                 const ScrollCallback& on_scroll, const MouseDownEvent& e, Window& window, App& app) {
  if (s.generation != generation || !s.visible || !s.thumb) return;
  make_list_wheel_idle(s);
  s.last_activity = now_of(app);
  const ThumbGeometry& thumb = *s.thumb;
  const float d = e.position.y - s.strip_bounds.origin.y;
  if (d >= thumb.thumb_offset && d <= thumb.thumb_offset + thumb.thumb_length) {
    s.drag = ScrollbarDrag{generation, item_count(target), d - thumb.thumb_offset,
                           viewport_bounds(target).size.width, thumb};
  } else {
    const float step = d < thumb.thumb_offset ? -thumb.viewport_length : thumb.viewport_length;
    const float position = std::clamp(thumb.position + step, 0.0f, thumb.max_scroll);
    apply_scroll_position(target, position, thumb.max_scroll);
  }
  window.prevent_default();
  finish_handled(window, app, on_scroll);
}

struct Prepainted {
  std::optional<HitboxId> viewport_hitbox;
  std::optional<ThumbGeometry> thumb;
  bool current = false;  // the generations matched
};

Prepainted prepaint_scrollbar(ScrollbarState& s, const ScrollTarget& target, std::uint64_t generation, Bounds b,
                              Window& window, App& app) {
  Prepainted out;
  if (s.generation != generation) return out;
  out.current = true;
  out.viewport_hitbox = window.insert_hitbox(viewport_bounds(target));
  s.strip_bounds = b;
  std::optional<ThumbGeometry> thumb;
  if (s.drag) {
    const ScrollbarDrag& drag = *s.drag;
    if (item_count(target) >= drag.item_count &&
        std::abs(viewport_bounds(target).size.width - drag.viewport_width) <= kTolerance &&
        std::abs(b.size.height - drag.thumb.track_length) <= kTolerance) {
      thumb = drag.thumb;
    } else {
      s.drag.reset();
    }
  }
  if (!thumb) thumb = scroll_thumb_geometry(target, b.size.height);
  if (thumb) {
    if (s.last_position && std::abs(*s.last_position - thumb->position) > kTolerance) s.last_activity = now_of(app);
    s.last_position = thumb->position;
  }
  s.thumb = thumb;
  out.thumb = thumb;
  return out;
}

void paint_bar(const SharedScrollbarState& state, const ScrollbarStyle& style, const Prepainted& pre, Window& window,
               App& app) {
  ScrollbarState& s = *state;
  const Bounds& b = s.strip_bounds;
  const ScrollbarTokens& t = style.tokens;
  const SteadyTime now = now_of(app);
  auto [strip_hovered, thumb_hovered] = hover_at(s, window.mouse_position());
  s.strip_hovered = strip_hovered;
  s.thumb_hovered = thumb_hovered;
  std::optional<SteadyTime> deadline;
  bool shown = style.always_visible || s.drag || strip_hovered;
  if (s.last_activity) {
    const auto idle = std::chrono::duration_cast<Nanos>(
        std::chrono::duration<double, std::milli>(std::max(0.0f, std::isfinite(t.idle_hide_ms) ? t.idle_hide_ms : 0)));
    if (now - *s.last_activity < idle) {
      shown = true;
      deadline = *s.last_activity + idle;
    }
  }
  s.visible = shown;
  const float visibility =
      animated_value_for_key(s.animated_values, kVisibilityKey, shown ? 1.0f : 0.0f, shown ? kFadeIn : kFadeOut, now);
  const float hover = animated_value_for_key(s.animated_values, kHoverKey,
                                             (strip_hovered || s.drag) ? 1.0f : 0.0f, kHoverEmphasis, now);
  if (any_gliding(s.animated_values, now)) window.request_animation_frame();
  if (deadline && deadline != s.reveal_deadline) {
    s.reveal_deadline = deadline;
    app.spawn([id = window.id(), delay = *deadline - now](AsyncApp async) {
         return refresh_window_at(async, id, delay);
       }).detach();
  }
  if (!(visibility > kDrawThreshold)) return;
  const ThumbGeometry& thumb = *pre.thumb;
  const float opacity = s.drag ? t.thumb_drag_alpha : t.thumb_alpha + (t.thumb_hover_alpha - t.thumb_alpha) * hover;
  if (hover > kDrawThreshold) {
    const float w = std::max(b.size.width - 4, 1.0f);
    const float r = w / 2;
    window.paint_quad(QuadCmd{Bounds{{b.origin.x + 2, b.origin.y}, {w, b.size.height}},
                              style.color.multiply_alpha(std::clamp(t.track_alpha * hover * visibility, 0.0f, 1.0f)),
                              {},
                              {},
                              {r, r, r, r}});
  }
  const float width = std::max(t.thumb_width + (t.thumb_expanded_width - t.thumb_width) * hover, 1.0f);
  const float gap = t.thumb_inset_right + (2 - t.thumb_inset_right) * hover;
  const float height = std::max(thumb.thumb_length - 4, 1.0f);
  const float r = width / 2;
  window.paint_quad(QuadCmd{Bounds{{b.origin.x + b.size.width - gap - width, b.origin.y + thumb.thumb_offset + 2},
                                   {width, height}},
                            style.color.multiply_alpha(std::clamp(visibility * opacity, 0.0f, 1.0f)),
                            {},
                            {},
                            {r, r, r, r}});
}

void register_window_listeners(const SharedScrollbarState& state, const ScrollTarget& target,
                               std::uint64_t generation, const ScrollCallback& on_scroll,
                               std::optional<HitboxId> viewport_hitbox, Window& window) {
  window.on_mouse_event<MouseMoveEvent>(
      [state, target, generation, on_scroll](const MouseMoveEvent& e, DispatchPhase phase, Window& w, App& app) {
        if (phase != DispatchPhase::Capture) return;
        ScrollbarState& s = *state;
        if (s.drag) {
          if (drag_thumb_to(s, target, generation, e.position.y, e.pressed_button == MouseButton::Left, false,
                            now_of(app))) {
            finish_handled(w, app, on_scroll);
          }
          return;
        }
        auto [strip, thumb] = hover_at(s, e.position);
        if (!s.thumb) thumb = false;
        if (strip != s.strip_hovered || thumb != s.thumb_hovered) {
          s.strip_hovered = strip;
          s.thumb_hovered = thumb;
          w.refresh();
        }
      });
  window.on_mouse_event<MouseUpEvent>(
      [state, target, generation, on_scroll](const MouseUpEvent& e, DispatchPhase phase, Window& w, App& app) {
        if (phase != DispatchPhase::Capture || e.button != MouseButton::Left) return;
        if (drag_thumb_to(*state, target, generation, e.position.y, true, true, now_of(app))) {
          finish_handled(w, app, on_scroll);
        }
      });
  window.on_mouse_event<ScrollWheelEvent>([state, target, generation, on_scroll, viewport_hitbox](
                                              const ScrollWheelEvent& e, DispatchPhase phase, Window& w, App& app) {
    if (phase != DispatchPhase::Capture || !viewport_hitbox || !w.is_hit_for_scroll(*viewport_hitbox)) return;
    if (const ListState* list = as_list(target)) list_wheel(state, *list, generation, on_scroll, e, w, app);
  });
}

}  // namespace

// ---- geometry and positions ----

std::optional<ThumbGeometry> scroll_thumb_geometry(const ScrollTarget& target, float track) {
  ThumbGeometry g;
  g.track_length = track;
  if (const ScrollHandle* container = as_container(target)) {
    g.kind = ScrollTargetKind::Container;
    g.viewport_length = container->bounds().size.height;
    g.max_scroll = container->max_offset().height;
    g.position = -container->offset().y;
  } else {
    const ListState& list = *as_list(target);
    g.kind = ScrollTargetKind::List;
    if (list.item_count() == 0 || !list.laid_out()) return std::nullopt;
    const ListScrollMetrics m = list.scroll_metrics();
    g.viewport_length = m.viewport_height;
    g.max_scroll = m.content_height - m.viewport_height;
    g.position = m.scroll_offset;
  }
  if (!std::isfinite(track) || !std::isfinite(g.viewport_length) || !std::isfinite(g.max_scroll) ||
      !std::isfinite(g.position) || g.viewport_length <= 0 || track <= 0 || g.max_scroll <= kScrollEpsilon) {
    return std::nullopt;
  }
  const float min_thumb = std::min(track, kScrollbarMinThumb);
  g.thumb_length = std::clamp(track * g.viewport_length / (g.viewport_length + g.max_scroll), min_thumb, track);
  g.position = std::clamp(g.position, 0.0f, g.max_scroll);
  g.thumb_offset = (track - g.thumb_length) * g.position / g.max_scroll;
  return g;
}

void apply_scroll_position(const ScrollTarget& target, float position, float max_scroll) {
  position = std::clamp(position, 0.0f, std::max(max_scroll, 0.0f));
  if (const ScrollHandle* container = as_container(target)) {
    ScrollHandle handle = *container;
    handle.set_offset({handle.offset().x, -position});
    return;
  }
  ListState list = *as_list(target);
  if (position >= max_scroll - kTolerance && list.item_count() > 0) {
    list.scroll_to({list.item_count() - 1, 0});
  } else {
    list.set_scroll_offset(position);
  }
}

bool drag_thumb_to(ScrollbarState& s, const ScrollTarget& target, std::uint64_t generation, float pointer_y,
                   bool button_held, bool end, SteadyTime now) {
  if (!s.drag) return false;
  ScrollbarDrag& drag = *s.drag;
  if (drag.generation != generation || s.generation != generation || item_count(target) < drag.item_count ||
      std::abs(viewport_bounds(target).size.width - drag.viewport_width) > kTolerance ||
      std::abs(s.strip_bounds.size.height - drag.thumb.track_length) > kTolerance) {
    s.drag.reset();
    return false;
  }
  const bool ends = end || !button_held;
  if (!button_held || !std::isfinite(pointer_y)) {
    if (ends) s.drag.reset();
    return true;
  }
  ThumbGeometry& g = drag.thumb;
  const float travel = std::max(g.track_length - g.thumb_length, 0.0f);
  float fraction = 0;
  if (travel > kScrollEpsilon) {
    fraction = std::clamp((pointer_y - s.strip_bounds.origin.y - drag.grab_offset) / travel, 0.0f, 1.0f);
  }
  const float position = fraction * g.max_scroll;
  const float max_scroll = g.max_scroll;
  if (ends) {
    s.drag.reset();
  } else {
    g.position = position;
    g.thumb_offset = position / max_scroll * travel;
  }
  s.last_activity = now;
  apply_scroll_position(target, position, max_scroll);
  return true;
}

// ---- state ----

bool is_dragging(const ScrollbarState& state) { return state.drag.has_value(); }

void reset_interaction(ScrollbarState& s) {
  s.drag.reset();
  s.thumb_hovered = false;
  s.thumb.reset();
  make_list_wheel_idle(s);
  s.animated_values.clear();
}

void invalidate_geometry(ScrollbarState& s) { s.thumb.reset(); }

// ---- the element ----

AnyElement paint_list_scrollbar(const SharedScrollbarState& state, std::string id, ScrollTarget target,
                                std::uint64_t generation, ScrollbarStyle style, ScrollCallback on_scroll) {
  if (state->generation != generation) clear_for_generation(*state, generation);
  float hit_width = style.tokens.hit_width;
  hit_width = std::isfinite(hit_width) ? std::max(hit_width, 1.0f) : 12.0f;

  Canvas bar = canvas<Prepainted>(
      [state, target, generation](Bounds b, Window& w, App& app) {
        return prepaint_scrollbar(*state, target, generation, b, w, app);
      },
      [state, target, generation, style, on_scroll](Bounds, Prepainted& pre, Window& w, App& app) {
        if (pre.current && pre.thumb) paint_bar(state, style, pre, w, app);
        register_window_listeners(state, target, generation, on_scroll, pre.viewport_hitbox, w);
      });
  bar.size_full();

  Div strip = div();
  strip.id(std::move(id))
      .absolute()
      .top(0)
      .right(0)
      .bottom(0)
      .w(hit_width)
      .on_mouse_down(MouseButton::Left,
                     [state, target, generation, on_scroll](const MouseDownEvent& e, Window& w, App& app) {
                       strip_press(*state, target, generation, on_scroll, e, w, app);
                     })
      .on_scroll_wheel([state, target, generation, on_scroll](const ScrollWheelEvent& e, Window& w, App& app) {
        strip_wheel(*state, target, generation, on_scroll, e, w, app);
      })
      .child(bar);
  return strip;
}

}  // namespace vantrell::ui
