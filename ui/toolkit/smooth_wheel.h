#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/base/clock.h"
#include "ui/framework/ui.h"

// Smooth wheel scrolling of scrolling containers: each whole-line wheel
// step becomes a short exponential glide toward an accumulated target, and
// keyboard paging and navigation can glide the same way. Each smoothed area
// (a region) is named by its view and an element id; its state lives in a
// registry of the UI thread.
namespace vantrell::ui {

struct SmoothWheelState {
  std::optional<float> learned_line_step;  // the container's own pixels per line, as measured
  std::optional<SteadyTime> clock;         // last step; none while idle
  float target = 0;
  float current = 0;  // the position the glide last wrote
  bool step_scheduled = false;
};

using SharedSmoothWheelState = std::shared_ptr<SmoothWheelState>;

struct WheelRegion {
  SharedSmoothWheelState state;
  ScrollHandle handle;
};

inline constexpr std::size_t kWheelRegionsPerView = 32;

namespace detail {
struct RegionLookup {
  WheelRegion region;
  bool first_of_view = false;  // the view had no region before
};
RegionLookup lookup_wheel_region(EntityId view, std::string_view element_id);
void drop_wheel_regions(EntityId view);
}  // namespace detail

// Regions currently kept for `view` (tests and diagnostics).
std::size_t wheel_region_count(EntityId view);

// The region's state and scroll handle, made on first use; the view's
// regions go when it is released, the least recently used when it needs a
// 33rd.
template <class V>
WheelRegion wheel_region_state(Context<V>& cx, std::string_view element_id) {
  detail::RegionLookup found = detail::lookup_wheel_region(cx.entity_id(), element_id);
  if (found.first_of_view) {
    const EntityId view = cx.entity_id();
    cx.on_release([view](V&, App&) { detail::drop_wheel_regions(view); }).detach();
  }
  return found.region;
}

// The wheel listener's body.
void smooth_wheel_scroll(const SharedSmoothWheelState& state, ScrollHandle handle, const ScrollWheelEvent& event,
                         Window& window, App& app);
void start_smooth_scroll(const SharedSmoothWheelState& state, ScrollHandle handle, float start, float target,
                         Window& window);
void step_smooth_scroll(const SharedSmoothWheelState& state, ScrollHandle handle, Window& window);

// The container with the wheel listener added; `handle` is the one it
// tracks.
template <class E>
E attach_smooth_wheel(E container, const SharedSmoothWheelState& state, ScrollHandle handle) {
  container.on_scroll_wheel([state, handle](const ScrollWheelEvent& e, Window& w, App& app) {
    smooth_wheel_scroll(state, handle, e, w, app);
  });
  return container;
}
template <class E, class V>
E attach_smooth_wheel(E container, std::string_view element_id, ScrollHandle handle, Context<V>& cx) {
  WheelRegion region = wheel_region_state(cx, element_id);
  return attach_smooth_wheel(std::move(container), region.state, std::move(handle));
}

// Makes the container track the region's scroll handle and adds the wheel
// listener.
template <class E, class V>
E smooth_scroll_region(E container, std::string_view element_id, Context<V>& cx) {
  WheelRegion region = wheel_region_state(cx, element_id);
  container.track_scroll(region.handle);
  return attach_smooth_wheel(std::move(container), region.state, region.handle);
}

// Glides by `distance` (positive: down) from the target of a running glide,
// else from the position; false when it would not move.
template <class V>
bool smooth_scroll_by(std::string_view element_id, float distance, Window& window, Context<V>& cx);
bool smooth_scroll_by_region(const WheelRegion& region, float distance, Window& window);

template <class V>
bool smooth_scroll_by(std::string_view element_id, float distance, Window& window, Context<V>& cx) {
  return smooth_scroll_by_region(wheel_region_state(cx, element_id), distance, window);
}

// Pages the region by 0.875 of its viewport on "pageup" / "pagedown"
// without modifiers; a page that moved takes the key.
bool smooth_page_keys(const WheelRegion& region, const KeyDownEvent& event, Window& window);

// Glides to `target` (0 or more; clamped to the maximum).
void smooth_scroll_to(const WheelRegion& region, float target, Window& window);
// Makes the region idle; a pending frame step then ends.
void cancel_smooth_scroll(const WheelRegion& region);

}  // namespace vantrell::ui
