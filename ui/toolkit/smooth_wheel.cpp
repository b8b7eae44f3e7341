#include "ui/toolkit/smooth_wheel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "ui/toolkit/motion.h"
#include "ui/toolkit/scrollbar.h"

namespace vantrell::ui {

namespace {

constexpr float kMinLearnedStep = 4;
constexpr float kMaxLearnedStep = 128;
constexpr float kGlideSeconds = 0.025f;
constexpr float kSnap = 0.5f;
constexpr float kMovedAway = 1;
constexpr float kPageFraction = 0.875f;

struct RegionKey {
  EntityId view = 0;
  std::string element_id;
  friend bool operator==(const RegionKey&, const RegionKey&) = default;
};

struct RegionKeyHash {
  std::size_t operator()(const RegionKey& k) const {
    return std::hash<EntityId>{}(k.view) * 31 + std::hash<std::string>{}(k.element_id);
  }
};

struct RegionEntry {
  WheelRegion region;
  std::uint64_t stamp = 0;
};

struct Registry {
  std::uint64_t uses = 0;
  std::unordered_map<RegionKey, RegionEntry, RegionKeyHash> regions;
};

// One per UI thread.
Registry& registry() {
  thread_local Registry r;
  return r;
}

void write_position(ScrollHandle handle, float position) { handle.set_offset({handle.offset().x, -position}); }

void make_idle(SmoothWheelState& s) { s.clock.reset(); }

void schedule_step(const SharedSmoothWheelState& state, const ScrollHandle& handle, Window& window) {
  window.on_next_frame([state, handle](Window& w, App&) { step_smooth_scroll(state, handle, w); });
  window.request_animation_frame();
}

}  // namespace

namespace detail {

RegionLookup lookup_wheel_region(EntityId view, std::string_view element_id) {
  Registry& r = registry();
  const std::uint64_t stamp = ++r.uses;
  RegionKey key{view, std::string(element_id)};
  if (auto it = r.regions.find(key); it != r.regions.end()) {
    it->second.stamp = stamp;
    return {it->second.region, false};
  }
  std::size_t of_view = 0;
  auto oldest = r.regions.end();
  for (auto it = r.regions.begin(); it != r.regions.end(); ++it) {
    if (it->first.view != view) continue;
    ++of_view;
    if (oldest == r.regions.end() || it->second.stamp < oldest->second.stamp) oldest = it;
  }
  if (of_view >= kWheelRegionsPerView) r.regions.erase(oldest);
  RegionEntry entry{WheelRegion{std::make_shared<SmoothWheelState>(), ScrollHandle()}, stamp};
  r.regions.emplace(std::move(key), entry);
  return {entry.region, of_view == 0};
}

void drop_wheel_regions(EntityId view) {
  std::erase_if(registry().regions, [view](const auto& entry) { return entry.first.view == view; });
}

}  // namespace detail

std::size_t wheel_region_count(EntityId view) {
  std::size_t n = 0;
  for (const auto& [key, entry] : registry().regions) n += key.view == view ? 1 : 0;
  return n;
}

void smooth_wheel_scroll(const SharedSmoothWheelState& state, ScrollHandle handle, const ScrollWheelEvent& e,
                         Window& window, App&) {
  SmoothWheelState& s = *state;
  const float dy = e.delta.value.y;
  if (!e.delta.in_lines() || e.delta.value.x != 0 || !std::isfinite(dy) || std::abs(dy) < kWheelMinLines) return;
  const float offset_y = handle.offset().y;
  const float max = handle.max_offset().height;
  const float line_step = s.learned_line_step.value_or(std::round(window.line_height()));
  const bool gliding = s.clock.has_value();
  const float start_position = gliding ? s.current : line_step * dy - offset_y;
  if (gliding) {
    const float measured = (offset_y + s.current) / dy;
    if (std::isfinite(measured) && measured >= kMinLearnedStep && measured <= kMaxLearnedStep) {
      s.learned_line_step = measured;
    }
  }
  if (!std::isfinite(max) || max < 0) return;
  const float start = std::clamp(start_position, 0.0f, max);
  const float base = gliding ? s.target : start;
  if (!std::isfinite(start) || !std::isfinite(base)) return;
  const float target = std::clamp(base - kWheelLinePixels * dy, 0.0f, max);
  if (std::abs(target - base) > kScrollEpsilon || std::abs(target - start) > kSnap) {
    window.stop_propagation();
    start_smooth_scroll(state, std::move(handle), start, target, window);
  }
}

void start_smooth_scroll(const SharedSmoothWheelState& state, ScrollHandle handle, float start, float target,
                         Window& window) {
  SmoothWheelState& s = *state;
  if (animations_disabled()) {
    make_idle(s);
    write_position(handle, target);
    window.refresh();
    return;
  }
  write_position(handle, start);
  if (!s.clock) {
    s.clock = window.app().clock().steady_now();
    s.current = start;
  }
  s.target = target;
  if (!s.step_scheduled) {
    s.step_scheduled = true;
    schedule_step(state, handle, window);
  }
  window.refresh();
}

void step_smooth_scroll(const SharedSmoothWheelState& state, ScrollHandle handle, Window& window) {
  SmoothWheelState& s = *state;
  const std::optional<SteadyTime> clock = s.clock;
  s.clock.reset();
  if (!clock) {
    s.step_scheduled = false;
    return;
  }
  const float offset_y = handle.offset().y;
  float max = handle.max_offset().height;
  const float position = -offset_y;
  if (!std::isfinite(offset_y) || !std::isfinite(max) || std::abs(position - s.current) > kMovedAway) {
    s.step_scheduled = false;
    return;
  }
  const SteadyTime now = window.app().clock().steady_now();
  const float dt = now > *clock ? std::chrono::duration<float>(now - *clock).count() : 0.0f;
  max = std::max(max, 0.0f);
  const float target = std::clamp(s.target, 0.0f, max);
  float next = position + (1 - std::exp(-dt / kGlideSeconds)) * (target - position);
  if (std::abs(target - next) < kSnap) next = target;
  write_position(handle, next);
  window.refresh();
  if (std::abs(target - next) > kScrollEpsilon) {
    s.clock = now;
    s.target = target;
    s.current = next;
    schedule_step(state, handle, window);
  } else {
    s.step_scheduled = false;
  }
}

bool smooth_scroll_by_region(const WheelRegion& region, float distance, Window& window) {
  SmoothWheelState& s = *region.state;
  const float offset_y = region.handle.offset().y;
  const float max = region.handle.max_offset().height;
  if (!std::isfinite(distance) || !std::isfinite(offset_y) || !std::isfinite(max) || !(max > 0)) return false;
  const float position = -offset_y;
  const float base = s.clock ? s.target : position;
  const float next = std::clamp(base + distance, 0.0f, max);
  if (std::abs(next - base) <= kSnap && std::abs(next - position) <= kSnap) return false;
  start_smooth_scroll(region.state, region.handle, position, next, window);
  return true;
}

bool smooth_page_keys(const WheelRegion& region, const KeyDownEvent& event, Window& window) {
  const std::string& key = event.keystroke.key;
  if ((key != "pageup" && key != "pagedown") || event.keystroke.modifiers.any()) return false;
  float page = region.handle.bounds().size.height * kPageFraction;
  if (!std::isfinite(page) || !(page > 0)) page = 0;
  if (!smooth_scroll_by_region(region, key == "pageup" ? -page : page, window)) return false;
  window.prevent_default();
  window.stop_propagation();
  return true;
}

void smooth_scroll_to(const WheelRegion& region, float target, Window& window) {
  const float offset_y = region.handle.offset().y;
  const float max = region.handle.max_offset().height;
  if (!std::isfinite(target) || !std::isfinite(max) || !std::isfinite(offset_y) || max < 0) return;
  make_idle(*region.state);
  target = std::min(target, max);
  const float position = -offset_y;
  if (std::abs(target - position) <= kSnap) {
    write_position(region.handle, target);
    window.refresh();
    return;
  }
  start_smooth_scroll(region.state, region.handle, position, target, window);
}

void cancel_smooth_scroll(const WheelRegion& region) { make_idle(*region.state); }

}  // namespace vantrell::ui
