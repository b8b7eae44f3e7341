#include "ui/framework/flex_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantrell::ui {

namespace {

float clamp_size(float v, std::optional<float> min, std::optional<float> max) {
  // As in CSS, the minimum wins over the maximum.
  if (max) v = std::min(v, *max);
  if (min) v = std::max(v, *min);
  return v;
}

std::optional<float> clamp_opt(std::optional<float> v, std::optional<float> min, std::optional<float> max) {
  if (!v) return v;
  return clamp_size(*v, min, max);
}

AvailableSpace shrink_space(AvailableSpace a, float by) {
  if (!a.is_definite()) return a;
  return AvailableSpace::definite(std::max(0.0f, a.value - by));
}

std::optional<float> sub_opt(std::optional<float> v, float by) {
  if (!v) return v;
  return std::max(0.0f, *v - by);
}

}  // namespace

struct FlexLayout::Item {
  LayoutId id = 0;
  const Style* style = nullptr;
  AlignItems align = AlignItems::Stretch;
  float margin_main_start = 0;
  float margin_main_end = 0;
  float margin_cross_start = 0;
  float margin_cross_end = 0;
  std::optional<float> size_main;
  std::optional<float> size_cross;
  std::optional<float> min_main;
  std::optional<float> max_main;
  std::optional<float> min_cross;
  std::optional<float> max_cross;
  float basis = 0;
  float hypothetical = 0;
  float target = 0;
  float cross = 0;
  bool frozen = false;
  float violation = 0;
  float offset_main = 0;
  float offset_cross = 0;

  float margin_main() const { return margin_main_start + margin_main_end; }
  float margin_cross() const { return margin_cross_start + margin_cross_end; }
};

void FlexLayout::clear() {
  nodes_.clear();
  child_ids_.clear();
}

LayoutId FlexLayout::add_node(const Style* style, std::span<const LayoutId> children) {
  Node node;
  node.style = style;
  node.first_child = static_cast<uint32_t>(child_ids_.size());
  node.child_count = static_cast<uint32_t>(children.size());
  child_ids_.insert(child_ids_.end(), children.begin(), children.end());
  nodes_.push_back(node);
  return static_cast<LayoutId>(nodes_.size() - 1);
}

LayoutId FlexLayout::add_leaf(const Style* style, LayoutMeasurer* measurer) {
  Node node;
  node.style = style;
  node.measurer = measurer;
  node.first_child = static_cast<uint32_t>(child_ids_.size());
  nodes_.push_back(node);
  return static_cast<LayoutId>(nodes_.size() - 1);
}

std::span<const LayoutId> FlexLayout::children(LayoutId id) const {
  const Node& n = nodes_[id];
  return {child_ids_.data() + n.first_child, n.child_count};
}

Bounds FlexLayout::relative_bounds(LayoutId id) const { return {nodes_[id].location, nodes_[id].size}; }

void FlexLayout::compute(LayoutId root, Size viewport, float rem_size) {
  rem_ = rem_size;
  for (Node& n : nodes_) {
    for (CacheEntry& e : n.cache) e.valid = false;
    n.laid_out_for.reset();
    n.location = {};
  }
  const Style& s = *nodes_[root].style;
  auto w = resolve_length(s.width, viewport.width, rem_);
  auto h = resolve_length(s.height, viewport.height, rem_);
  Request request{w, h, AvailableSpace::definite(viewport.width), AvailableSpace::definite(viewport.height),
                  viewport.width, viewport.height};
  compute_node(root, request, true);
  nodes_[root].location = {};
}

Size FlexLayout::compute_detached(LayoutId first, LayoutId root, std::optional<float> width, Size available,
                                  float rem_size) {
  rem_ = rem_size;
  for (LayoutId i = first; i <= root && i < nodes_.size(); ++i) {
    Node& n = nodes_[i];
    for (CacheEntry& e : n.cache) e.valid = false;
    n.laid_out_for.reset();
    n.location = {};
  }
  const Style& s = *nodes_[root].style;
  auto w = width ? width : resolve_length(s.width, available.width, rem_);
  auto h = resolve_length(s.height, std::nullopt, rem_);
  Request request{w, h, AvailableSpace::definite(available.width), AvailableSpace::max_content(), available.width,
                  std::nullopt};
  Size size = compute_node(root, request, true);
  nodes_[root].location = {};
  return size;
}

Size FlexLayout::compute_node(LayoutId id, const Request& request, bool perform_layout) {
  Node& node = nodes_[id];
  if (perform_layout) {
    if (node.laid_out_for && *node.laid_out_for == request) return node.size;
  } else {
    for (const CacheEntry& e : node.cache) {
      if (e.valid && e.request == request) return e.size;
    }
  }
  Size size = compute_uncached(id, request, perform_layout);
  Node& after = nodes_[id];
  if (perform_layout) {
    after.size = size;
    after.laid_out_for = request;
  }
  CacheEntry& slot = after.cache[after.next_cache_slot];
  after.next_cache_slot = static_cast<uint8_t>((after.next_cache_slot + 1) % after.cache.size());
  slot = {request, size, true};
  return size;
}

Size FlexLayout::compute_uncached(LayoutId id, const Request& request, bool perform_layout) {
  const Node& node = nodes_[id];
  const Style& s = *node.style;
  Edges padding{resolve_length(s.padding.top, request.parent_w, rem_).value_or(0),
                resolve_length(s.padding.right, request.parent_w, rem_).value_or(0),
                resolve_length(s.padding.bottom, request.parent_w, rem_).value_or(0),
                resolve_length(s.padding.left, request.parent_w, rem_).value_or(0)};
  Edges border = s.border_widths;
  float pb_w = padding.horizontal() + border.horizontal();
  float pb_h = padding.vertical() + border.vertical();

  auto min_w = resolve_length(s.min_width, request.parent_w, rem_);
  auto max_w = resolve_length(s.max_width, request.parent_w, rem_);
  auto min_h = resolve_length(s.min_height, request.parent_h, rem_);
  auto max_h = resolve_length(s.max_height, request.parent_h, rem_);
  // The box can never be smaller than its padding and border.
  min_w = std::max(min_w.value_or(0), pb_w);
  min_h = std::max(min_h.value_or(0), pb_h);

  std::optional<float> known_w = request.known_w;
  std::optional<float> known_h = request.known_h;
  if (!request.content_only) {
    if (!known_w) known_w = resolve_length(s.width, request.parent_w, rem_);
    if (!known_h) known_h = resolve_length(s.height, request.parent_h, rem_);
  }
  known_w = clamp_opt(known_w, min_w, max_w);
  known_h = clamp_opt(known_h, min_h, max_h);

  if (node.child_count == 0) {
    if (known_w && known_h) return {*known_w, *known_h};
    Size content{};
    if (node.measurer != nullptr) {
      AvailableSpace aw = known_w ? AvailableSpace::definite(*known_w) : request.avail_w;
      AvailableSpace ah = known_h ? AvailableSpace::definite(*known_h) : request.avail_h;
      // The content may not be wider than the maximum either.
      if (max_w && (!aw.is_definite() || aw.value > *max_w) && aw.kind != AvailableSpace::Kind::MinContent) {
        aw = AvailableSpace::definite(*max_w);
      }
      content = nodes_[id].measurer->measure(sub_opt(known_w, pb_w), sub_opt(known_h, pb_h), shrink_space(aw, pb_w),
                                             shrink_space(ah, pb_h));
    }
    float w = known_w.value_or(clamp_size(content.width + pb_w, min_w, max_w));
    float h = known_h.value_or(clamp_size(content.height + pb_h, min_h, max_h));
    return {w, h};
  }

  Size size = compute_flex(id, request, known_w, known_h, padding, border, perform_layout);
  size.width = known_w.value_or(clamp_size(size.width, min_w, max_w));
  size.height = known_h.value_or(clamp_size(size.height, min_h, max_h));
  if (perform_layout) {
    nodes_[id].size = size;
    place_absolute_children(id, border);
  }
  return size;
}

Size FlexLayout::compute_flex(LayoutId id, const Request& request, std::optional<float> known_w,
                              std::optional<float> known_h, Edges padding, Edges border, bool perform_layout) {
  const Style& s = *nodes_[id].style;
  const bool row = s.display == Display::Flex && s.flex_direction == FlexDirection::Row;
  const AlignItems align_items = s.align_items.value_or(AlignItems::Stretch);
  float pb_w = padding.horizontal() + border.horizontal();
  float pb_h = padding.vertical() + border.vertical();

  std::optional<float> inner_w = sub_opt(known_w, pb_w);
  std::optional<float> inner_h = sub_opt(known_h, pb_h);
  AvailableSpace avail_w = known_w ? AvailableSpace::definite(*inner_w) : shrink_space(request.avail_w, pb_w);
  AvailableSpace avail_h = known_h ? AvailableSpace::definite(*inner_h) : shrink_space(request.avail_h, pb_h);

  std::optional<float> inner_main = row ? inner_w : inner_h;
  std::optional<float> inner_cross = row ? inner_h : inner_w;
  AvailableSpace avail_main = row ? avail_w : avail_h;
  AvailableSpace avail_cross = row ? avail_h : avail_w;
  // A gap is resolved against the content box's extent along its axis.
  float gap = row ? resolve_length(s.column_gap, inner_w, rem_).value_or(0)
                  : resolve_length(s.row_gap, inner_h, rem_).value_or(0);

  // Request for a child: known sizes given on the main/cross axes.
  auto child_request = [&](std::optional<float> main, std::optional<float> cross, AvailableSpace am,
                           AvailableSpace ac) {
    Request r;
    r.known_w = row ? main : cross;
    r.known_h = row ? cross : main;
    r.avail_w = row ? am : ac;
    r.avail_h = row ? ac : am;
    r.parent_w = inner_w;
    r.parent_h = inner_h;
    return r;
  };
  auto main_of = [&](Size sz) { return row ? sz.width : sz.height; };
  auto cross_of = [&](Size sz) { return row ? sz.height : sz.width; };

  std::vector<Item> items;
  items.reserve(nodes_[id].child_count);
  for (LayoutId child : children(id)) {
    const Style& cs = *nodes_[child].style;
    if (cs.position == Position::Absolute) continue;
    Item it;
    it.id = child;
    it.style = &cs;
    it.align = cs.align_self.value_or(align_items);
    auto margin = [&](Length l) { return resolve_length(l, inner_w, rem_).value_or(0); };
    if (row) {
      it.margin_main_start = margin(cs.margin.left);
      it.margin_main_end = margin(cs.margin.right);
      it.margin_cross_start = margin(cs.margin.top);
      it.margin_cross_end = margin(cs.margin.bottom);
    } else {
      it.margin_main_start = margin(cs.margin.top);
      it.margin_main_end = margin(cs.margin.bottom);
      it.margin_cross_start = margin(cs.margin.left);
      it.margin_cross_end = margin(cs.margin.right);
    }
    auto w = resolve_length(cs.width, inner_w, rem_);
    auto h = resolve_length(cs.height, inner_h, rem_);
    auto mnw = resolve_length(cs.min_width, inner_w, rem_);
    auto mxw = resolve_length(cs.max_width, inner_w, rem_);
    auto mnh = resolve_length(cs.min_height, inner_h, rem_);
    auto mxh = resolve_length(cs.max_height, inner_h, rem_);
    it.size_main = row ? w : h;
    it.size_cross = row ? h : w;
    it.min_main = row ? mnw : mnh;
    it.max_main = row ? mxw : mxh;
    it.min_cross = row ? mnh : mnw;
    it.max_cross = row ? mxh : mxw;
    it.size_cross = clamp_opt(it.size_cross, it.min_cross, it.max_cross);

    // The cross size used while measuring content: a stretched item takes
    // the container's; otherwise its own, or fit-content within the space.
    std::optional<float> measure_cross = it.size_cross;
    if (!measure_cross && it.align == AlignItems::Stretch && inner_cross) {
      measure_cross = clamp_size(std::max(0.0f, *inner_cross - it.margin_cross()), it.min_cross, it.max_cross);
    }
    AvailableSpace cross_space = shrink_space(avail_cross, it.margin_cross());

    // Flex base size.
    auto basis = resolve_length(cs.flex_basis, inner_main, rem_);
    if (!basis) basis = it.size_main;
    if (!basis) {
      Size content =
          compute_node(child, child_request(std::nullopt, measure_cross, AvailableSpace::max_content(), cross_space),
                       false);
      basis = main_of(content);
    }
    it.basis = *basis;

    // Automatic minimum size.
    Overflow main_overflow = row ? cs.overflow_x : cs.overflow_y;
    Length min_style = row ? cs.min_width : cs.min_height;
    if (!it.min_main && min_style.is_auto() && main_overflow == Overflow::Visible) {
      Request r = child_request(std::nullopt, measure_cross, AvailableSpace::min_content(), cross_space);
      r.content_only = true;
      Size min_content = compute_node(child, r, false);
      float automatic = main_of(min_content);
      if (it.size_main) automatic = std::min(automatic, *it.size_main);
      if (it.max_main) automatic = std::min(automatic, *it.max_main);
      it.min_main = automatic;
    }
    it.hypothetical = clamp_size(it.basis, it.min_main, it.max_main);
    items.push_back(it);
  }

  const float gaps = items.empty() ? 0.0f : gap * static_cast<float>(items.size() - 1);

  // The container's main size.
  float main_size;
  if (inner_main) {
    main_size = *inner_main;
  } else {
    float sum = gaps;
    if (avail_main.kind == AvailableSpace::Kind::MinContent) {
      for (const Item& it : items) sum += it.min_main.value_or(it.hypothetical) + it.margin_main();
    } else {
      for (const Item& it : items) sum += it.hypothetical + it.margin_main();
    }
    main_size = sum;
    if (avail_main.is_definite()) main_size = std::min(main_size, avail_main.value);
    // Respect the container's own limits before distributing space.
    Length mn = row ? s.min_width : s.min_height;
    Length mx = row ? s.max_width : s.max_height;
    auto basis = row ? request.parent_w : request.parent_h;
    float pb_main = row ? pb_w : pb_h;
    auto mnv = resolve_length(mn, basis, rem_);
    auto mxv = resolve_length(mx, basis, rem_);
    main_size = clamp_size(main_size, sub_opt(mnv, pb_main), sub_opt(mxv, pb_main));
  }

  // Resolve flexible lengths.
  {
    float used = gaps;
    for (const Item& it : items) used += it.hypothetical + it.margin_main();
    const bool grow = used < main_size;
    for (Item& it : items) {
      float factor = grow ? it.style->flex_grow : it.style->flex_shrink;
      it.target = it.hypothetical;
      it.frozen = factor == 0 || (grow && it.basis > it.hypothetical) || (!grow && it.basis < it.hypothetical);
    }
    auto free_space = [&]() {
      float taken = gaps;
      for (const Item& it : items) taken += (it.frozen ? it.target : it.basis) + it.margin_main();
      return main_size - taken;
    };
    const float initial_free = free_space();
    for (std::size_t guard = 0; guard <= items.size(); ++guard) {
      bool any_unfrozen = false;
      float sum_factors = 0;
      float sum_scaled = 0;
      for (const Item& it : items) {
        if (it.frozen) continue;
        any_unfrozen = true;
        sum_factors += grow ? it.style->flex_grow : it.style->flex_shrink;
        sum_scaled += it.style->flex_shrink * it.basis;
      }
      if (!any_unfrozen) break;
      float remaining = free_space();
      if (sum_factors < 1) {
        float scaled = initial_free * sum_factors;
        if (std::abs(scaled) < std::abs(remaining)) remaining = scaled;
      }
      for (Item& it : items) {
        if (it.frozen) continue;
        if (grow) {
          it.target = it.basis + (sum_factors > 0 ? remaining * it.style->flex_grow / sum_factors : 0);
        } else if (sum_scaled > 0) {
          it.target = it.basis + remaining * (it.style->flex_shrink * it.basis) / sum_scaled;
        } else {
          it.target = it.basis;
        }
      }
      float total_violation = 0;
      for (Item& it : items) {
        if (it.frozen) continue;
        float clamped = clamp_size(it.target, it.min_main, it.max_main);
        clamped = std::max(clamped, 0.0f);
        it.violation = clamped - it.target;
        it.target = clamped;
        total_violation += it.violation;
      }
      for (Item& it : items) {
        if (it.frozen) continue;
        if (total_violation == 0 || (total_violation > 0 && it.violation > 0) ||
            (total_violation < 0 && it.violation < 0)) {
          it.frozen = true;
        }
      }
    }
  }

  // Cross sizes.
  for (Item& it : items) {
    if (it.align == AlignItems::Stretch && !it.size_cross && inner_cross) {
      it.cross = clamp_size(std::max(0.0f, *inner_cross - it.margin_cross()), it.min_cross, it.max_cross);
    } else {
      AvailableSpace cs = inner_cross ? AvailableSpace::definite(std::max(0.0f, *inner_cross - it.margin_cross()))
                                      : shrink_space(avail_cross, it.margin_cross());
      Size sz = compute_node(it.id, child_request(it.target, it.size_cross, AvailableSpace::definite(it.target), cs),
                             false);
      it.cross = cross_of(sz);
    }
  }
  float cross_size;
  if (inner_cross) {
    cross_size = *inner_cross;
  } else {
    cross_size = 0;
    for (const Item& it : items) cross_size = std::max(cross_size, it.cross + it.margin_cross());
    Length mn = row ? s.min_height : s.min_width;
    Length mx = row ? s.max_height : s.max_width;
    auto basis = row ? request.parent_h : request.parent_w;
    float pb_cross = row ? pb_h : pb_w;
    cross_size = clamp_size(cross_size, sub_opt(resolve_length(mn, basis, rem_), pb_cross),
                            sub_opt(resolve_length(mx, basis, rem_), pb_cross));
    for (Item& it : items) {
      if (it.align == AlignItems::Stretch && !it.size_cross) {
        it.cross = clamp_size(std::max(0.0f, cross_size - it.margin_cross()), it.min_cross, it.max_cross);
      }
    }
  }

  Size content_size = row ? Size{main_size + pb_w, cross_size + pb_h} : Size{cross_size + pb_w, main_size + pb_h};
  if (!perform_layout) return content_size;

  // Main-axis placement.
  float taken = gaps;
  for (const Item& it : items) taken += it.target + it.margin_main();
  float free = main_size - taken;
  float n = static_cast<float>(items.size());
  float lead = 0;
  float between = gap;
  switch (s.justify_content) {
    case JustifyContent::Start:
      break;
    case JustifyContent::End:
      lead = free;
      break;
    case JustifyContent::Center:
      lead = free / 2;
      break;
    case JustifyContent::SpaceBetween:
      if (free > 0 && items.size() > 1) between += free / (n - 1);
      break;
    case JustifyContent::SpaceAround:
      if (free > 0 && !items.empty()) {
        lead = free / n / 2;
        between += free / n;
      } else {
        lead = free / 2;
      }
      break;
    case JustifyContent::SpaceEvenly:
      if (free > 0) {
        lead = free / (n + 1);
        between += free / (n + 1);
      } else {
        lead = free / 2;
      }
      break;
  }
  float main_start = row ? padding.left + border.left : padding.top + border.top;
  float cross_start = row ? padding.top + border.top : padding.left + border.left;
  float cursor = main_start + lead;
  for (Item& it : items) {
    it.offset_main = cursor + it.margin_main_start;
    cursor += it.margin_main() + it.target + between;
    float slack = cross_size - it.cross - it.margin_cross();
    float cross_offset = 0;
    switch (it.align) {
      case AlignItems::Start:
      case AlignItems::Stretch:
        break;
      case AlignItems::End:
        cross_offset = slack;
        break;
      case AlignItems::Center:
        cross_offset = slack / 2;
        break;
    }
    it.offset_cross = cross_start + it.margin_cross_start + cross_offset;
  }

  for (const Item& it : items) {
    compute_node(it.id,
                 child_request(it.target, it.cross, AvailableSpace::definite(it.target),
                               AvailableSpace::definite(it.cross)),
                 true);
    nodes_[it.id].location = row ? Point{it.offset_main, it.offset_cross} : Point{it.offset_cross, it.offset_main};
  }
  return content_size;
}

void FlexLayout::place_absolute_children(LayoutId id, Edges border) {
  const Size size = nodes_[id].size;
  const float cb_w = std::max(0.0f, size.width - border.horizontal());
  const float cb_h = std::max(0.0f, size.height - border.vertical());
  const Style& s = *nodes_[id].style;
  Edges padding{resolve_length(s.padding.top, cb_w, rem_).value_or(0),
                resolve_length(s.padding.right, cb_w, rem_).value_or(0),
                resolve_length(s.padding.bottom, cb_w, rem_).value_or(0),
                resolve_length(s.padding.left, cb_w, rem_).value_or(0)};
  for (LayoutId child : children(id)) {
    const Style& cs = *nodes_[child].style;
    if (cs.position != Position::Absolute) continue;
    auto left = resolve_length(cs.inset.left, cb_w, rem_);
    auto right = resolve_length(cs.inset.right, cb_w, rem_);
    auto top = resolve_length(cs.inset.top, cb_h, rem_);
    auto bottom = resolve_length(cs.inset.bottom, cb_h, rem_);
    auto margin = [&](Length l) { return resolve_length(l, cb_w, rem_).value_or(0); };
    float ml = margin(cs.margin.left);
    float mr = margin(cs.margin.right);
    float mt = margin(cs.margin.top);
    float mb = margin(cs.margin.bottom);
    auto w = resolve_length(cs.width, cb_w, rem_);
    auto h = resolve_length(cs.height, cb_h, rem_);
    if (!w && left && right) w = std::max(0.0f, cb_w - *left - *right - ml - mr);
    if (!h && top && bottom) h = std::max(0.0f, cb_h - *top - *bottom - mt - mb);
    float space_w = cb_w - left.value_or(0) - right.value_or(0) - ml - mr;
    float space_h = cb_h - top.value_or(0) - bottom.value_or(0) - mt - mb;
    Request r{w, h, AvailableSpace::definite(std::max(0.0f, space_w)), AvailableSpace::definite(std::max(0.0f, space_h)),
              cb_w, cb_h};
    Size measured = compute_node(child, r, false);
    Request final_request{measured.width, measured.height, AvailableSpace::definite(measured.width),
                          AvailableSpace::definite(measured.height), cb_w, cb_h};
    Size sz = compute_node(child, final_request, true);
    float x;
    if (left) {
      x = border.left + *left + ml;
    } else if (right) {
      x = border.left + cb_w - *right - mr - sz.width;
    } else {
      x = border.left + padding.left + ml;
    }
    float y;
    if (top) {
      y = border.top + *top + mt;
    } else if (bottom) {
      y = border.top + cb_h - *bottom - mb - sz.height;
    } else {
      y = border.top + padding.top + mt;
    }
    nodes_[child].location = {x, y};
  }
}

}  // namespace vantrell::ui
