#include "ui/framework/element.h"

#include "ui/framework/elements.h"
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

}  // namespace

LayoutId Element::layout(Window& window) {
  TextScope scope(window, style.text);
  layout_id = request_layout(window);
  return layout_id;
}

bool Element::needs_hitbox() const {
  return hover_style || !group.empty() || style.cursor.has_value();
}

bool Element::clips_content() const {
  return style.overflow_x != Overflow::Visible || style.overflow_y != Overflow::Visible;
}

void Element::prepaint(Window& window, Point parent_origin) {
  Bounds relative = window.layout_engine().relative_bounds(layout_id);
  bounds = relative.offset(parent_origin);
  hitbox.reset();
  if (needs_hitbox()) {
    hitbox = window.insert_hitbox(bounds, HitboxBehavior::Normal, style.cursor);
    if (!group.empty()) window.register_group(group, *hitbox);
  }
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
}

void Element::prepaint_content(Window& window) {
  for (const AnyElement& child : children()) child->prepaint(window, bounds.origin);
}

void Element::paint(Window& window) {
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
  const bool layered = effective->opacity < 1;
  if (layered) window.display_list().push(PushOpacityCmd{effective->opacity});
  paint_content(window, *effective);
  if (layered) window.display_list().push(PopOpacityCmd{});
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
  for (const AnyElement& child : children_) child->prepaint(window, bounds.origin);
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
    for (const AnyElement& child : children_) child->paint(window);
    window.display_list().push(PopClipCmd{});
  } else {
    for (const AnyElement& child : children_) child->paint(window);
  }
}

}  // namespace vantrell::ui
