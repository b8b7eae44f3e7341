#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ui/framework/element.h"
#include "ui/framework/focus.h"
#include "ui/framework/input_event.h"
#include "ui/framework/key_context.h"

// What a painted frame registered for the events that arrive until the next
// frame: pointer listeners in paint order, the key dispatch tree, focusable
// hitboxes and the focused text field.
namespace vantrell::ui {

struct Interactivity;
class InputHandler;

// A node of the key dispatch tree: an element with a key context, a focus
// handle, or key or action listeners. Node 0 is the window's root.
struct DispatchNode {
  int parent = -1;
  const Interactivity* source = nullptr;
  FocusId focus = 0;
};

class DispatchTree {
 public:
  DispatchTree() { clear(); }
  void clear();
  // Paint: opens a node below the current one, closed by pop().
  void push(const Interactivity* source, FocusId focus);
  void pop();

  // Nodes from the root to the node that tracks `focus`; when no node does,
  // to the first node opened under the root.
  void focus_path(FocusId focus, std::vector<int>& out) const;
  bool tracks(FocusId focus) const { return focus != 0 && focus_nodes_.contains(focus); }
  const DispatchNode& node(int index) const { return nodes_[static_cast<std::size_t>(index)]; }
  std::size_t size() const { return nodes_.size(); }
  // The key contexts on `path`, root first; nodes without one are left out.
  void context_path(std::span<const int> path, std::vector<const KeyContext*>& out) const;

 private:
  std::vector<DispatchNode> nodes_;
  std::vector<int> stack_;
  std::unordered_map<FocusId, int> focus_nodes_;
};

enum class MouseEventKind : uint8_t { Down, Up, Move, Wheel };

template <class E>
constexpr MouseEventKind mouse_event_kind();
template <>
constexpr MouseEventKind mouse_event_kind<MouseDownEvent>() {
  return MouseEventKind::Down;
}
template <>
constexpr MouseEventKind mouse_event_kind<MouseUpEvent>() {
  return MouseEventKind::Up;
}
template <>
constexpr MouseEventKind mouse_event_kind<MouseMoveEvent>() {
  return MouseEventKind::Move;
}
template <>
constexpr MouseEventKind mouse_event_kind<ScrollWheelEvent>() {
  return MouseEventKind::Wheel;
}

// A listener of one pointer event kind, called in both phases.
using RawMouseListener = std::function<void(const void* event, DispatchPhase phase, Window& window, App& app)>;

struct FrameInput {
  std::array<std::vector<RawMouseListener>, 4> mouse_listeners;
  DispatchTree dispatch;
  // Elements that take the focus when pressed.
  std::vector<std::pair<HitboxId, FocusHandle>> focusable;
  // The text field registered by the focused element.
  FocusId input_focus = 0;
  std::shared_ptr<InputHandler> input_handler;
  // Elements told when the pointer comes over them or leaves.
  struct HoverListener {
    HitboxId hitbox;
    std::shared_ptr<bool> hovered;
    const std::function<void(bool, Window&, App&)>* f = nullptr;
  };
  std::vector<HoverListener> hover_listeners;
  // Tooltip and drag preview, painted above everything.
  std::vector<AnyElement> overlays;

  std::vector<RawMouseListener>& listeners(MouseEventKind kind) {
    return mouse_listeners[static_cast<std::size_t>(kind)];
  }
};

}  // namespace vantrell::ui
