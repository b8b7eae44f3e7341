#include "ui/framework/frame_input.h"

#include <algorithm>

#include "ui/framework/interactivity.h"

namespace vantrell::ui {

void DispatchTree::clear() {
  nodes_.assign(1, DispatchNode{});
  stack_.assign(1, 0);
  focus_nodes_.clear();
}

void DispatchTree::push(const Interactivity* source, FocusId focus) {
  const int index = static_cast<int>(nodes_.size());
  nodes_.push_back({stack_.back(), source, focus});
  stack_.push_back(index);
  if (focus != 0) focus_nodes_[focus] = index;
}

void DispatchTree::pop() {
  if (stack_.size() > 1) stack_.pop_back();
}

void DispatchTree::focus_path(FocusId focus, std::vector<int>& out) const {
  out.clear();
  // Without a focus in the frame, keys go to the outermost element that
  // takes part in dispatch.
  int at = nodes_.size() > 1 ? 1 : 0;
  if (auto it = focus_nodes_.find(focus); focus != 0 && it != focus_nodes_.end()) at = it->second;
  for (; at >= 0; at = nodes_[static_cast<std::size_t>(at)].parent) out.push_back(at);
  std::reverse(out.begin(), out.end());
}

void DispatchTree::context_path(std::span<const int> path, std::vector<const KeyContext*>& out) const {
  out.clear();
  for (int index : path) {
    const Interactivity* source = node(index).source;
    if (source != nullptr && !source->key_context.empty()) out.push_back(&source->key_context);
  }
}

}  // namespace vantrell::ui
