#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ui/framework/geometry.h"
#include "ui/framework/style.h"

// Our flex layout engine: a documented subset of CSS flexbox.
//
// - Display Block is a column flex container whose children stretch across
//   it; display Flex is a row or column flex container. One line only (no
//   wrapping), no baseline alignment, no auto margins, no ordering.
// - All sizes are border-box sizes (padding and border inside width/height).
// - Flex items: grow, shrink, basis (auto = the item's size, else its
//   max-content size), min/max sizes, and the automatic minimum size of CSS
//   (min-content, capped by the item's definite size) unless the item's
//   overflow on the main axis is not visible or its minimum is set.
// - Justify start/end/center/space-between/around/evenly; align
//   start/end/center/stretch (align-self overrides align-items). Gaps.
// - Absolutely positioned children are placed in the padding box of their
//   parent by their insets; with both insets of an axis and an auto size they
//   fill the space between. Without an inset they sit at the content start.
// - Percentages resolve against the parent's content box; padding
//   percentages against its width; rem against the root font size.
namespace vantrell::ui {

using LayoutId = uint32_t;

struct AvailableSpace {
  enum class Kind : uint8_t { Definite, MinContent, MaxContent };
  Kind kind = Kind::MaxContent;
  float value = 0;

  static AvailableSpace definite(float v) { return {Kind::Definite, v}; }
  static AvailableSpace min_content() { return {Kind::MinContent, 0}; }
  static AvailableSpace max_content() { return {Kind::MaxContent, 0}; }
  bool is_definite() const { return kind == Kind::Definite; }
  std::optional<float> as_definite() const { return is_definite() ? std::optional<float>(value) : std::nullopt; }
  friend bool operator==(const AvailableSpace&, const AvailableSpace&) = default;
};

// Content sizing of a leaf (text, image, svg). Sizes are of the content box.
class LayoutMeasurer {
 public:
  virtual Size measure(std::optional<float> known_width, std::optional<float> known_height,
                       AvailableSpace available_width, AvailableSpace available_height) = 0;

 protected:
  ~LayoutMeasurer() = default;
};

class FlexLayout {
 public:
  // Forgets every node; keeps the storage for the next frame.
  void clear();

  // `style` and `measurer` must outlive `compute`. Children must have been
  // added before their parent.
  LayoutId add_node(const Style* style, std::span<const LayoutId> children);
  LayoutId add_leaf(const Style* style, LayoutMeasurer* measurer = nullptr);

  // Lays `root` out in a viewport of `viewport` logical pixels.
  void compute(LayoutId root, Size viewport, float rem_size);
  // Lays out a tree added after the last `compute` (its nodes are `first`
  // to `root`) and leaves the nodes before it alone. With `width` the root
  // takes that width; otherwise its own or its content's, within
  // `available`. The height comes from the content unless the root sets it.
  Size compute_detached(LayoutId first, LayoutId root, std::optional<float> width, Size available, float rem_size);

  // Position relative to the parent's border box, and border-box size.
  Bounds relative_bounds(LayoutId id) const;
  std::span<const LayoutId> children(LayoutId id) const;
  std::size_t node_count() const { return nodes_.size(); }

 private:
  struct Request {
    std::optional<float> known_w;
    std::optional<float> known_h;
    AvailableSpace avail_w;
    AvailableSpace avail_h;
    std::optional<float> parent_w;
    std::optional<float> parent_h;
    // Size from the content alone, ignoring the node's own width/height
    // (the content size suggestion of the automatic minimum).
    bool content_only = false;
    friend bool operator==(const Request&, const Request&) = default;
  };
  struct CacheEntry {
    Request request;
    Size size;
    bool valid = false;
  };
  struct Node {
    const Style* style = nullptr;
    LayoutMeasurer* measurer = nullptr;
    uint32_t first_child = 0;
    uint32_t child_count = 0;
    Point location;
    Size size;
    std::array<CacheEntry, 6> cache;
    uint8_t next_cache_slot = 0;
    std::optional<Request> laid_out_for;
  };
  struct Item;

  Size compute_node(LayoutId id, const Request& request, bool perform_layout);
  Size compute_uncached(LayoutId id, const Request& request, bool perform_layout);
  Size compute_flex(LayoutId id, const Request& request, std::optional<float> known_w, std::optional<float> known_h,
                    Edges padding, Edges border, bool perform_layout);
  void place_absolute_children(LayoutId id, Edges border);

  std::vector<Node> nodes_;
  std::vector<LayoutId> child_ids_;
  float rem_ = 16;
};

}  // namespace vantrell::ui
