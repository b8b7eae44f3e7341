#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ui/framework/flex_layout.h"
#include "ui/framework/geometry.h"
#include "ui/framework/style.h"

namespace vantrell::ui {

class Window;
class App;
class Element;
struct Interactivity;
class ScrollHandle;

// A hit-testable area registered during prepaint, valid for one frame.
struct HitboxId {
  uint32_t value = 0;
  friend bool operator==(const HitboxId&, const HitboxId&) = default;
};

enum class HitboxBehavior : uint8_t {
  Normal,
  // Hides the hitboxes painted before it from the pointer.
  BlockMouse,
};

// A type-erased element; any element builder converts to it.
class AnyElement {
 public:
  AnyElement() = default;
  explicit AnyElement(std::shared_ptr<Element> e) : element_(std::move(e)) {}
  template <class H>
    requires requires(const H& h) { { h.element_node() } -> std::convertible_to<std::shared_ptr<Element>>; }
  AnyElement(const H& handle) : element_(handle.element_node()) {}  // NOLINT: implicit by design
  Element* get() const { return element_.get(); }
  Element* operator->() const { return element_.get(); }
  explicit operator bool() const { return element_ != nullptr; }
  const std::shared_ptr<Element>& node() const { return element_; }

 private:
  std::shared_ptr<Element> element_;
};

// One node of a frame's element tree. Built by render, then laid out,
// prepainted and painted by the window; dropped with its frame.
class Element {
 public:
  Element();
  virtual ~Element();
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;

  // What the view set.
  std::string id;
  Style style;
  std::function<void(Style&)> hover_style;
  std::string group;
  std::string group_hover_name;
  std::function<void(Style&)> group_hover_style;
  // Listeners, key context, focus and the like (null when the element takes
  // no input).
  std::unique_ptr<Interactivity> interactivity;

  // What the frame computed.
  LayoutId layout_id = 0;
  Bounds bounds;  // window coordinates, after prepaint
  std::optional<HitboxId> hitbox;
  bool hovered = false;
  // With overflow scrolling: the scroll state used and the offset applied to
  // the children.
  std::unique_ptr<ScrollHandle> scroll_state;
  Point scroll_offset;

  virtual const char* kind() const = 0;
  virtual std::span<const AnyElement> children() const { return {}; }
  // Text the inspection reports for this element (text elements).
  virtual std::string inspected_text() const { return {}; }

  // Phases; the window calls them in order on the whole tree.
  LayoutId layout(Window& window);
  void prepaint(Window& window, Point parent_origin);
  void paint(Window& window);

 protected:
  virtual LayoutId request_layout(Window& window) = 0;
  virtual void prepaint_content(Window& window);
  virtual void paint_content(Window& window, const Style& style);
  // Paints the box: shadows, background and border.
  void paint_box(Window& window, const Style& style) const;
  virtual bool needs_hitbox() const;
  bool clips_content() const;
  bool scrolls() const;
  // Works out the scroll state and the children's offset (prepaint).
  void prepare_scroll(Window& window);
};

}  // namespace vantrell::ui
