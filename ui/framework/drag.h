#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <typeindex>

#include "ui/framework/any_view.h"
#include "ui/framework/geometry.h"

// In-app drags of typed values: a press on a drag source arms a drag, a move
// of more than kDragThreshold starts it, the preview follows the pointer, and
// the release drops it on the element under the pointer.
namespace vantrell::ui {

inline constexpr float kDragThreshold = 2;

struct PendingDrag {
  Point press_position;
  Bounds source_bounds;
  std::type_index type = typeid(void);
  std::shared_ptr<const void> value;
  std::function<AnyView(const void* value, Point offset, Window&, App&)> preview;
};

struct ActiveDrag {
  std::type_index type = typeid(void);
  std::shared_ptr<const void> value;
  AnyView preview;
  // Where the pointer grabbed the source, from its top-left corner.
  Point cursor_offset;
};

struct DragState {
  std::optional<PendingDrag> pending;
  std::optional<ActiveDrag> active;
};

}  // namespace vantrell::ui
