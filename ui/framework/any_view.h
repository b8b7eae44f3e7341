#pragma once

#include <functional>

#include "ui/framework/element.h"
#include "ui/framework/entity.h"

namespace vantrell::ui {

// An entity view without its type: what tooltips and drag previews show.
// Rendering it gives a fresh element for the current frame.
struct AnyView {
  EntityId entity = 0;
  std::function<AnyElement(Window&, App&)> render;
  explicit operator bool() const { return static_cast<bool>(render); }
};

// V renders with `AnyElement render(Window&, Context<V>&)`.
template <class V>
AnyView any_view(const Entity<V>& entity) {
  return AnyView{entity.id(), [entity](Window&, App&) { return view(entity); }};
}

}  // namespace vantrell::ui
