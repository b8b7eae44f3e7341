#include "ui/framework/virtual_list.h"

#include <algorithm>
#include <cmath>

#include "ui/framework/list_heights.h"
#include "ui/framework/window.h"

namespace vantrell::ui {

struct ListState::Impl {
  ListHeights heights;
  ListAlignment alignment = ListAlignment::Top;
  float overdraw = 150;
  // None: at the start (Top), or following the end (Bottom).
  std::optional<ListOffset> top;
  Bounds bounds;
  bool laid_out = false;
  float measured_width = -1;
  std::size_t visible_start = 0;
  std::size_t visible_end = 0;
  std::function<void(const ListScrollEvent&, Window&, App&)> scroll_handler;

  float viewport_height() const { return bounds.size.height; }
  double max_scroll() const { return std::max(0.0, heights.total() - viewport_height()); }

  double scroll_px() const {
    if (heights.size() == 0) return 0;
    if (!top) return alignment == ListAlignment::Bottom ? max_scroll() : 0;
    return std::min(heights.offset_of(top->item_ix) + top->offset_in_item, max_scroll());
  }

  void set_scroll_px(double px) {
    const std::size_t count = heights.size();
    const double max = max_scroll();
    px = std::clamp(px, 0.0, max);
    if (count == 0 || (alignment == ListAlignment::Bottom && px >= max - 0.5)) {
      top.reset();
      return;
    }
    if (px >= max - 0.5) {
      // At the end: the last row at offset 0, which the next layout pulls
      // down to the bottom edge whatever the estimates were.
      top = ListOffset{count - 1, 0};
      return;
    }
    auto [index, offset] = heights.index_at(px);
    top = ListOffset{index, static_cast<float>(offset)};
  }

  bool is_scrolled() const {
    if (alignment == ListAlignment::Bottom) return top.has_value();
    return top && (top->item_ix > 0 || top->offset_in_item > 0);
  }

  // Rows in view for the current position, from the known heights.
  std::pair<std::size_t, std::size_t> estimate_visible() const {
    const std::size_t count = heights.size();
    if (count == 0) return {0, 0};
    auto [first, offset] = heights.index_at(scroll_px());
    double y = -offset;
    std::size_t end = first;
    while (end < count && y < viewport_height()) y += heights.height_or_estimate(end++);
    return {first, std::max(end, first + 1)};
  }
};

ListState::ListState(std::size_t count, ListAlignment alignment, float overdraw) : impl_(std::make_shared<Impl>()) {
  impl_->alignment = alignment;
  impl_->overdraw = std::max(0.0f, overdraw);
  impl_->heights.reset(count);
}

std::size_t ListState::item_count() const { return impl_->heights.size(); }

void ListState::reset(std::size_t count) {
  impl_->heights.reset(count);
  impl_->top.reset();
}

void ListState::splice(std::size_t old_start, std::size_t old_end, std::size_t count) {
  Impl& s = *impl_;
  const std::size_t before = s.heights.size();
  old_start = std::min(old_start, before);
  old_end = std::clamp(old_end, old_start, before);
  s.heights.splice(old_start, old_end, count);
  if (!s.top) return;
  std::size_t& anchor = s.top->item_ix;
  if (anchor >= old_start && anchor < old_end) {
    anchor = old_start;
    s.top->offset_in_item = 0;
  } else if (anchor >= old_end) {
    anchor = anchor + count - (old_end - old_start);
  }
  const std::size_t after = s.heights.size();
  if (after == 0) {
    s.top.reset();
  } else if (anchor >= after) {
    s.top = ListOffset{after - 1, 0};
  }
}

void ListState::splice_all(std::span<const ListSplice> splices) {
  Impl& s = *impl_;
  s.heights.splice_all(splices);
  if (!s.top) return;
  std::size_t& anchor = s.top->item_ix;
  for (auto it = splices.rbegin(); it != splices.rend(); ++it) {
    if (anchor >= it->old_start && anchor < it->old_end) {
      anchor = it->old_start;
      s.top->offset_in_item = 0;
    } else if (anchor >= it->old_end) {
      anchor = anchor + it->new_count - (it->old_end - it->old_start);
    }
  }
  const std::size_t after = s.heights.size();
  if (after == 0) {
    s.top.reset();
  } else if (anchor >= after) {
    s.top = ListOffset{after - 1, 0};
  }
}

void ListState::remeasure() { impl_->heights.clear(0, impl_->heights.size()); }

void ListState::remeasure_items(std::size_t start, std::size_t end) { impl_->heights.clear(start, end); }

ListOffset ListState::logical_scroll_top() const {
  const Impl& s = *impl_;
  if (s.top) return *s.top;
  if (s.alignment == ListAlignment::Top || s.heights.size() == 0) return {};
  auto [index, offset] = s.heights.index_at(s.max_scroll());
  return {index, static_cast<float>(offset)};
}

void ListState::scroll_to(ListOffset offset) {
  Impl& s = *impl_;
  const std::size_t count = s.heights.size();
  if (count == 0) {
    s.top.reset();
    return;
  }
  offset.item_ix = std::min(offset.item_ix, count - 1);
  if (!std::isfinite(offset.offset_in_item) || offset.offset_in_item < 0) offset.offset_in_item = 0;
  s.top = offset;
}

float ListState::scroll_by(float distance) {
  Impl& s = *impl_;
  if (s.heights.size() == 0 || !std::isfinite(distance) || distance == 0) return 0;
  const double before = s.scroll_px();
  const double target = std::clamp(before + distance, 0.0, s.max_scroll());
  if (target == before) return 0;
  s.set_scroll_px(target);
  return static_cast<float>(target - before);
}

void ListState::scroll_to_reveal_item(std::size_t index) {
  Impl& s = *impl_;
  if (index >= s.heights.size()) return;
  const auto height = s.heights.height(index);
  const double item_top = s.heights.offset_of(index);
  const double current = s.scroll_px();
  if (!height || item_top < current) {
    scroll_to({index, 0});
  } else if (item_top + *height > current + s.viewport_height()) {
    s.set_scroll_px(item_top + *height - s.viewport_height());
  }
}

void ListState::set_scroll_offset(float offset) {
  if (std::isfinite(offset)) impl_->set_scroll_px(offset);
}

ListScrollMetrics ListState::scroll_metrics() const {
  const Impl& s = *impl_;
  return {static_cast<float>(s.heights.total()), s.viewport_height(), static_cast<float>(s.scroll_px())};
}

Bounds ListState::viewport_bounds() const { return impl_->bounds; }
bool ListState::laid_out() const { return impl_->laid_out; }

std::optional<Bounds> ListState::bounds_for_item(std::size_t index) const {
  const Impl& s = *impl_;
  const auto height = s.heights.height(index);
  if (!height || !s.laid_out) return std::nullopt;
  double y = s.heights.offset_of(index) - s.scroll_px();
  // Short content of a bottom-aligned list sits at the bottom.
  if (s.alignment == ListAlignment::Bottom) y += std::max(0.0, s.viewport_height() - s.heights.total());
  return Bounds{{s.bounds.origin.x, s.bounds.origin.y + static_cast<float>(y)}, {s.bounds.size.width, *height}};
}

std::optional<float> ListState::item_height(std::size_t index) const { return impl_->heights.height(index); }

std::pair<std::size_t, std::size_t> ListState::visible_range() const {
  return {impl_->visible_start, impl_->visible_end};
}

void ListState::set_scroll_handler(std::function<void(const ListScrollEvent&, Window&, App&)> handler) {
  impl_->scroll_handler = std::move(handler);
}

// ---- the element ----

List list(ListState state, std::function<AnyElement(std::size_t, Window&, App&)> render_item) {
  List l;
  l.node().state = std::move(state);
  l.node().render_item = std::move(render_item);
  l.node().style.overflow_x = Overflow::Hidden;
  l.node().style.overflow_y = Overflow::Hidden;
  return l;
}

LayoutId ListElement::request_layout(Window& window) {
  // Rows are laid out at prepaint, in the text style of here.
  text_style_ = window.text_style();
  return window.layout_engine().add_leaf(&style);
}

ListElement::Placed ListElement::place(std::size_t index, float top, Window& window) {
  AnyElement element = render_item ? render_item(index, window, window.app()) : AnyElement();
  if (!element) element = div();
  FlexLayout& layout = window.layout_engine();
  const auto first = static_cast<LayoutId>(layout.node_count());
  const LayoutId id = element->layout(window);
  const Size size = layout.compute_detached(first, id, bounds.size.width, bounds.size, window.rem_size());
  state.impl().heights.set(index, size.height);
  return {index, top, size.height, std::move(element)};
}

void ListElement::layout_items(Window& window) {
  ListState::Impl& s = state.impl();
  placed_.clear();
  const std::size_t count = s.heights.size();
  const float viewport = bounds.size.height;
  if (count == 0) return;
  auto shift = [&](float by) {
    for (Placed& p : placed_) p.top += by;
  };

  if (s.alignment == ListAlignment::Bottom && !s.top) {
    // Following the end: rows upward from the bottom edge.
    float y = viewport;
    for (std::size_t i = count; i-- > 0 && y > -s.overdraw;) {
      Placed p = place(i, 0, window);
      y -= p.height;
      p.top = y;
      placed_.insert(placed_.begin(), std::move(p));
    }
    return;
  }

  ListOffset top = s.top.value_or(ListOffset{});
  top.item_ix = std::min(top.item_ix, count - 1);
  // Rows from the top row down; an offset beyond a row (after it shrank)
  // moves on to the rows below it.
  float y = -top.offset_in_item;
  std::size_t i = top.item_ix;
  while (i < count && y < viewport + s.overdraw) {
    Placed p = place(i, y, window);
    if (placed_.empty() && p.height <= top.offset_in_item && i + 1 < count) {
      top.offset_in_item -= p.height;
      top.item_ix = ++i;
      y = -top.offset_in_item;
      continue;
    }
    y += p.height;
    placed_.push_back(std::move(p));
    ++i;
  }
  if (placed_.empty()) return;
  // Past the end with room left: scroll back so the last row ends at the
  // bottom, as far as the rows above allow.
  if (i == count && y < viewport) {
    float deficit = viewport - y;
    while (deficit > 0) {
      if (top.offset_in_item > 0) {
        const float take = std::min(deficit, top.offset_in_item);
        top.offset_in_item -= take;
        shift(take);
        deficit -= take;
        continue;
      }
      if (top.item_ix == 0) break;
      Placed p = place(--top.item_ix, 0, window);
      p.top = placed_.front().top - p.height;
      top.offset_in_item = p.height;
      placed_.insert(placed_.begin(), std::move(p));
    }
    if (deficit > 0 && s.alignment == ListAlignment::Bottom) shift(deficit);  // short content sits at the bottom
    if (s.alignment == ListAlignment::Bottom) {
      s.top.reset();
    } else {
      s.top = top;
    }
  } else {
    s.top = top;
  }
  // Overdraw above the top row.
  for (std::size_t j = top.item_ix; j-- > 0 && placed_.front().top > -s.overdraw;) {
    Placed p = place(j, 0, window);
    p.top = placed_.front().top - p.height;
    placed_.insert(placed_.begin(), std::move(p));
  }
  if (s.top && s.top->item_ix == 0 && s.top->offset_in_item <= 0 && s.alignment == ListAlignment::Top) s.top.reset();
}

void ListElement::prepaint_content(Window& window) {
  ListState::Impl& s = state.impl();
  if (std::abs(bounds.size.width - s.measured_width) > 0.5f) {
    // Rows wrap differently at another width.
    s.heights.clear(0, s.heights.size());
    s.measured_width = bounds.size.width;
  }
  s.bounds = bounds;
  s.laid_out = true;
  window.push_text_style(&text_style_);
  layout_items(window);
  window.pop_text_style();
  items_.clear();
  s.visible_start = s.visible_end = 0;
  bool first_visible = true;
  for (Placed& p : placed_) {
    p.element->prepaint(window, {bounds.origin.x, bounds.origin.y + p.top});
    items_.push_back(p.element);
    if (p.top + p.height > 0 && p.top < bounds.size.height) {
      if (first_visible) s.visible_start = p.index;
      first_visible = false;
      s.visible_end = p.index + 1;
    }
  }
}

void ListElement::paint_content(Window& window, const Style& s) {
  paint_box(window, s);
  // The list's own wheel scrolling, before the wheel listeners set on it
  // (bubble runs in reverse of registration) and after its rows'.
  if (hitbox) {
    const HitboxId hb = *hitbox;
    ListState list_state = state;
    window.on_mouse_event<ScrollWheelEvent>(
        [hb, list_state](const ScrollWheelEvent& e, DispatchPhase phase, Window& w, App& app) mutable {
          if (phase != DispatchPhase::Bubble || w.wheel_scrolled() || !w.is_hit_for_scroll(hb)) return;
          const float dy = e.delta.pixel_delta(std::round(w.line_height())).y;
          if (list_state.scroll_by(-dy) == 0) return;
          w.mark_wheel_scrolled();
          w.refresh();
          ListState::Impl& impl = list_state.impl();
          if (impl.scroll_handler) {
            auto [start, end] = impl.estimate_visible();
            auto handler = impl.scroll_handler;
            handler(ListScrollEvent{start, end, impl.heights.size(), impl.is_scrolled()}, w, app);
          }
        });
  }
  if (items_.empty()) return;
  window.display_list().push(PushClipCmd{bounds, clamp_radii(s.corner_radii, bounds.size)});
  for (const AnyElement& item : items_) item->paint(window);
  window.display_list().push(PopClipCmd{});
}

}  // namespace vantrell::ui
