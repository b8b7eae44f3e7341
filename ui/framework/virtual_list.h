#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "ui/framework/elements.h"
#include "ui/framework/list_heights.h"
#include "ui/framework/text_system.h"

// The variable-height virtual list: only the rows in view (plus an overdraw
// margin) are rendered, measured and painted each frame. The scroll position
// is logical, a row index and an offset into that row, so it stays on its
// row while rows above are measured, inserted or removed.
namespace vantrell::ui {

enum class ListAlignment : uint8_t {
  Top,     // rows start at the top; the list starts scrolled to the top
  Bottom,  // the list follows its end until scrolled away from it
};

struct ListOffset {
  std::size_t item_ix = 0;
  float offset_in_item = 0;
  friend bool operator==(const ListOffset&, const ListOffset&) = default;
};

struct ListScrollEvent {
  std::size_t visible_start = 0;  // rows [visible_start, visible_end) are in view
  std::size_t visible_end = 0;
  std::size_t count = 0;
  bool is_scrolled = false;  // away from the start (Top) or the end (Bottom)
};

struct ListScrollMetrics {
  float content_height = 0;  // measured rows plus the estimate for the rest
  float viewport_height = 0;
  float scroll_offset = 0;  // distance scrolled from the top
};

// The list's state, shared by the view that keeps it and the list element
// that draws it (copies share it).
class ListState {
 public:
  explicit ListState(std::size_t count = 0, ListAlignment alignment = ListAlignment::Top, float overdraw = 150);

  std::size_t item_count() const;
  // `count` unmeasured rows, scrolled back to the start (or the end).
  void reset(std::size_t count);
  // Replaces rows [old_start, old_end) by `count` unmeasured rows. A scroll
  // position on a replaced row moves to old_start with offset 0; one on a
  // row after them moves with its row; one before them stays.
  void splice(std::size_t old_start, std::size_t old_end, std::size_t count);
  // Splices in increasing, non-overlapping order, with the effect of
  // applying them one by one from the last to the first, but rebuilding the
  // row records once (a reload of a long list stays cheap).
  void splice_all(std::span<const ListSplice> splices);
  // Forgets measured heights (all rows, or rows [start, end)); the scroll
  // position stays on its row.
  void remeasure();
  void remeasure_items(std::size_t start, std::size_t end);

  ListOffset logical_scroll_top() const;
  void scroll_to(ListOffset offset);
  // Scrolls by `distance` pixels (positive: down), within the content;
  // returns the distance moved.
  float scroll_by(float distance);
  // Scrolls by the least that shows row `index`; a row not measured yet is
  // put at the top.
  void scroll_to_reveal_item(std::size_t index);
  // Scrolls to a distance from the top (what a scrollbar sets).
  void set_scroll_offset(float offset);
  ListScrollMetrics scroll_metrics() const;

  // The list's bounds at its last layout (empty before the first one).
  Bounds viewport_bounds() const;
  bool laid_out() const;
  // Window bounds of a measured row as the list now stands; none for a row
  // not measured yet.
  std::optional<Bounds> bounds_for_item(std::size_t index) const;
  std::optional<float> item_height(std::size_t index) const;
  // Rows in view at the last layout.
  std::pair<std::size_t, std::size_t> visible_range() const;

  // Called when the user scrolls the list (wheel), with the rows in view.
  void set_scroll_handler(std::function<void(const ListScrollEvent&, Window&, App&)> handler);

  friend bool operator==(const ListState& a, const ListState& b) { return a.impl_ == b.impl_; }

  // Framework use.
  struct Impl;
  Impl& impl() const { return *impl_; }

 private:
  std::shared_ptr<Impl> impl_;
};

class ListElement final : public Element {
 public:
  ListState state;
  std::function<AnyElement(std::size_t index, Window& window, App& app)> render_item;
  const char* kind() const override { return "list"; }
  std::span<const AnyElement> children() const override { return items_; }

 protected:
  LayoutId request_layout(Window& window) override;
  void prepaint_content(Window& window) override;
  void paint_content(Window& window, const Style& style) override;
  bool needs_hitbox() const override { return true; }

 private:
  struct Placed {
    std::size_t index;
    float top;  // relative to the list's top
    float height;
    AnyElement element;
  };
  Placed place(std::size_t index, float top, Window& window);
  void layout_items(Window& window);

  TextStyle text_style_;
  std::vector<Placed> placed_;
  std::vector<AnyElement> items_;
};

class List : public ElementHandle<ListElement>, public Styled<List>, public Interactive<List> {};

// A list whose rows `render_item(index, window, app)` makes when they come
// into view. It clips its rows.
List list(ListState state, std::function<AnyElement(std::size_t, Window&, App&)> render_item);

}  // namespace vantrell::ui
