#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/base/clock.h"
#include "ui/framework/any_view.h"
#include "ui/framework/element.h"

// Tooltips: after the pointer rests on an element with a tooltip for
// kTooltipDelay, the element's tooltip view is built and shown near the
// pointer until the pointer leaves the element, a button is pressed, or the
// element is no longer drawn.
namespace vantrell::ui {

inline constexpr Nanos kTooltipDelay = std::chrono::milliseconds(500);
// Where the tooltip's corner sits from the pointer.
inline constexpr Point kTooltipOffset{8, 20};

struct TooltipState {
  std::string owner;   // element key of the element whose tooltip is due or shown
  uint64_t token = 0;  // names the pending show
  std::optional<AnyView> view;
  Point position;
  bool owner_painted = false;
};

// Paint: keeps the tooltip of `element` (whose hitbox is `hitbox`) in step
// with the pointer.
void paint_tooltip_owner(Element& element, HitboxId hitbox, const std::function<AnyView(Window&, App&)>& build,
                         Window& window);

}  // namespace vantrell::ui
