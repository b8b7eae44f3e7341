#include "ui/framework/element.h"

#include <algorithm>

#include "ui/framework/elements.h"
#include "ui/framework/interactivity.h"
#include "ui/framework/scroll_handle.h"
#include "ui/framework/window.h"

namespace vantrell::ui {

namespace {

bool has_text_refinement(const TextStyleRefinement& r) { return r != TextStyleRefinement{}; }

// The element's text style pushed for its subtree, if it refines one.
class TextScope {
 public:
  TextScope(Window& window, const TextStyleRefinement& refinement) : window_(window) {
    if (!has_text_refinement(refinement)) return;
    style_.emplace(window.text_style().refined(refinement, window.rem_size()));
    window.push_text_style(&*style_);
  }
  ~TextScope() {
    if (style_) window_.pop_text_style();
  }
  TextScope(const TextScope&) = delete;
  TextScope& operator=(const TextScope&) = delete;

 private:
  Window& window_;
  std::optional<TextStyle> style_;
};

// The element's id enclosing its subtree, for keys of element state.
class IdScope {
 public:
  IdScope(Window& window, const std::string& id) : window_(window), pushed_(!id.empty()) {
    if (pushed_) window.push_element_id(id);
  }
  ~IdScope() {
    if (pushed_) window_.pop_element_id();
  }
  IdScope(const IdScope&) = delete;
  IdScope& operator=(const IdScope&) = delete;

 private:
  Window& window_;
  bool pushed_;
};

}  // namespace

Element::Element() = default;
Element::~Element() = default;

LayoutId Element::layout(Window& window) {
  IdScope ids(window, id);
  TextScope scope(window, style.text);
  layout_id = request_layout(window);
  return layout_id;
}

bool Element::needs_hitbox() const {
  return hover_style || !group.empty() || style.cursor.has_value() || scrolls() ||
         (interactivity && interactivity->needs_hitbox());
}

bool Element::clips_content() const {
  return style.overflow_x != Overflow::Visible || style.overflow_y != Overflow::Visible;
}

bool Element::scrolls() const { return style.overflow_x == Overflow::Scroll || style.overflow_y == Overflow::Scroll; }

void Element::prepare_scroll(Window& window) {
  scroll_offset = {};
  ScrollHandle handle;
  if (interactivity && interactivity->scroll) {
    handle = *interactivity->scroll;
  } else if (!id.empty()) {
    // Without a handle of the view's, the offset lives with the element's id.
    handle = *window.element_state<ScrollHandle>(window.element_key("scroll"), [] { return ScrollHandle(); });
  } else {
    scroll_state.reset();
    return;
  }
  // How far the children reach, padding and border at the far ends included.
  const FlexLayout& layout = window.layout_engine();
  float right = 0;
  float bottom = 0;
  for (const AnyElement& child : children()) {
    Bounds r = layout.relative_bounds(child->layout_id);
    right = std::max(right, r.right());
    bottom = std::max(bottom, r.bottom());
  }
  const float rem = window.rem_size();
  right += resolve_length(style.padding.right, bounds.size.width, rem).value_or(0) + style.border_widths.right;
  bottom += resolve_length(style.padding.bottom, bounds.size.width, rem).value_or(0) + style.border_widths.bottom;
  Size max{style.overflow_x == Overflow::Scroll ? std::max(0.0f, right - bounds.size.width) : 0,
           style.overflow_y == Overflow::Scroll ? std::max(0.0f, bottom - bounds.size.height) : 0};
  handle.set_offset(clamp_scroll_offset(handle.offset(), max));
  scroll_offset = handle.offset();
  handle.update_layout(bounds, max, {});
  scroll_state = std::make_unique<ScrollHandle>(handle);
}

void Element::prepaint(Window& window, Point parent_origin) {
  IdScope ids(window, id);
  Bounds relative = window.layout_engine().relative_bounds(layout_id);
  bounds = relative.offset(parent_origin);
  hitbox.reset();
  if (needs_hitbox()) {
    const bool occludes = interactivity && interactivity->occlude;
    HitboxId inserted =
        window.insert_hitbox(bounds, occludes ? HitboxBehavior::BlockMouse : HitboxBehavior::Normal, style.cursor);
    if (inserted.value != 0) {
      hitbox = inserted;
      if (!group.empty()) window.register_group(group, inserted);
    }
  }
  scroll_offset = {};
  if (scrolls()) prepare_scroll(window);
  if (clips_content()) {
    Bounds mask = bounds;
    if (style.overflow_x == Overflow::Visible) {
      mask.origin.x = -1e9f;
      mask.size.width = 2e9f;
    }
    if (style.overflow_y == Overflow::Visible) {
      mask.origin.y = -1e9f;
      mask.size.height = 2e9f;
    }
    window.push_content_mask(mask);
    prepaint_content(window);
    window.pop_content_mask();
  } else {
    prepaint_content(window);
  }
  if (scroll_state) {
    std::vector<Bounds> child_bounds;
    for (const AnyElement& child : children()) child_bounds.push_back(child->bounds);
    scroll_state->update_layout(bounds, scroll_state->max_offset(), std::move(child_bounds));
  }
}

void Element::prepaint_content(Window& window) {
  for (const AnyElement& child : children()) child->prepaint(window, bounds.origin + scroll_offset);
}

void Element::paint(Window& window) {
  IdScope ids(window, id);
  hovered = hitbox && window.is_hovered(*hitbox);
  const bool group_hovered =
      group_hover_style && !group_hover_name.empty() && window.is_group_hovered(group_hover_name);
  const Style* effective = &style;
  std::optional<Style> changed;
  if ((hovered && hover_style) || group_hovered) {
    changed.emplace(style);
    if (group_hovered) group_hover_style(*changed);
    if (hovered && hover_style) hover_style(*changed);
    effective = &*changed;
  }
  if (effective->opacity <= 0) return;
  TextScope scope(window, effective->text);
  const bool dispatch_node = interactivity && interactivity->needs_dispatch_node();
  if (dispatch_node) window.push_dispatch_node(interactivity.get(), interactivity->focus.id());
  if (interactivity || scroll_state) paint_interactivity(*this, window);
  const bool layered = effective->opacity < 1;
  if (layered) window.display_list().push(PushOpacityCmd{effective->opacity});
  paint_content(window, *effective);
  if (layered) window.display_list().push(PopOpacityCmd{});
  if (dispatch_node) window.pop_dispatch_node();
}

void Element::paint_content(Window& window, const Style& s) {
  paint_box(window, s);
  for (const AnyElement& child : children()) child->paint(window);
}

void Element::paint_box(Window& window, const Style& s) const {
  for (const BoxShadow& shadow : s.box_shadows) {
    window.display_list().push(ShadowCmd{bounds, s.corner_radii, shadow});
  }
  const bool has_border = s.border_widths != Edges{} && !s.border_color.is_transparent();
  if ((s.background && !s.background->is_transparent()) || has_border) {
    window.paint_quad(QuadCmd{bounds, s.background, s.border_widths, s.border_color, s.corner_radii});
  }
}

// ---- div ----

LayoutId DivElement::request_layout(Window& window) {
  // Children are laid out first; their ids go into the parent's node.
  std::vector<LayoutId> ids;
  ids.reserve(children_.size());
  for (const AnyElement& child : children_) ids.push_back(child->layout(window));
  return window.layout_engine().add_node(&style, ids);
}

void DivElement::prepaint_content(Window& window) {
  for (const AnyElement& child : children_) child->prepaint(window, bounds.origin + scroll_offset);
}

void DivElement::paint_content(Window& window, const Style& s) {
  paint_box(window, s);
  if (children_.empty()) return;
  if (clips_content()) {
    // Children are clipped to the padding box.
    const Edges& bw = s.border_widths;
    Bounds inner{{bounds.left() + bw.left, bounds.top() + bw.top},
                 {std::max(0.0f, bounds.size.width - bw.horizontal()),
                  std::max(0.0f, bounds.size.height - bw.vertical())}};
    Corners radii = clamp_radii(s.corner_radii, bounds.size);
    window.display_list().push(PushClipCmd{inner, radii});
    // Paint steps that read the content mask see the clip too.
    window.push_content_mask(inner);
    for (const AnyElement& child : children_) child->paint(window);
    window.pop_content_mask();
    window.display_list().push(PopClipCmd{});
  } else {
    for (const AnyElement& child : children_) child->paint(window);
  }
}

}  // namespace vantrell::ui
