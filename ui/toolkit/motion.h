#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/base/clock.h"
#include "ui/framework/animation.h"

namespace vantrell::platform {
class Monitors;
}

// One feel for every animation of the views: transitions for one-shot
// animations, and animated values that glide to new targets. Both obey the
// desktop's setting for animations inside windows.
namespace vantrell::ui {

// A CSS-style timing curve from (0, 0) to (1, 1).
struct CubicBezier {
  float x1 = 0;
  float y1 = 0;
  float x2 = 1;
  float y2 = 1;
  friend bool operator==(const CubicBezier&, const CubicBezier&) = default;
};

inline constexpr CubicBezier kEaseOut{0.0f, 0.0f, 0.58f, 1.0f};
inline constexpr CubicBezier kEase{0.25f, 0.1f, 0.25f, 1.0f};

// Eased progress for linear progress `t` (clamped to 0..1; 0 and 1 pass
// unchanged): 24 bisection steps for the curve parameter, all in floats.
float cubic_bezier_ease(CubicBezier curve, float t);

// Whether the desktop has animations inside windows turned off. Read once
// from the platform by the first call of init_animations_disabled; false
// until then.
bool animations_disabled();
void init_animations_disabled(platform::Monitors& monitors);
// Tests only: makes animations_disabled answer `disabled` whatever the
// platform said, until called again with nullopt.
void override_animations_disabled_for_tests(std::optional<bool> disabled);

// A one-shot transition: `duration` (1 ms while animations are off) with
// the curve as its easing.
Animation transition_spec(Nanos duration, CubicBezier curve = kEaseOut);

// One value gliding from `from` to `to` with the ease curve.
struct AnimatedValue {
  SteadyTime start{};
  Nanos duration{};  // 0 while resting
  CubicBezier curve = kEase;
  float from = 0;
  float to = 0;
};

// The value of an entry at `now`.
float cubic_bezier_ease(const AnimatedValue& value, SteadyTime now);

struct PairHash {
  template <class A, class B>
  std::size_t operator()(const std::pair<A, B>& p) const {
    return std::hash<A>{}(p.first) * 31 + std::hash<B>{}(p.second);
  }
};

template <class K, class Hash = std::hash<K>>
using AnimatedValueMap = std::unordered_map<K, AnimatedValue, Hash>;
using KindAnimatedValueMap = AnimatedValueMap<std::uint8_t>;
using TextKindAnimatedValueMap = AnimatedValueMap<std::pair<std::string, std::uint8_t>, PairHash>;

namespace detail {
float animated_value_step(AnimatedValue& entry, bool present, float target, Nanos duration, SteadyTime now);
}

// The value to draw now for `key`, gliding towards `target` over
// `duration`. A new key shows its target at once; a target change starts a
// new glide from where the value stands.
template <class Map, class Key>
float animated_value_for_key(Map& map, const Key& key, float target, Nanos duration, SteadyTime now) {
  auto [it, inserted] = map.try_emplace(key);
  return detail::animated_value_step(it->second, !inserted, target, duration, now);
}

// Whether a value still moves at `now` (views keep drawing frames while any
// of theirs does).
bool is_gliding(const AnimatedValue& value, SteadyTime now);
template <class Map>
bool any_gliding(const Map& map, SteadyTime now) {
  for (const auto& entry : map) {
    if (is_gliding(entry.second, now)) return true;
  }
  return false;
}

// Removes the entry ("preview-offset", 3) of the quick-paste overlay.
void drop_preview_offset_animation(TextKindAnimatedValueMap& map);

}  // namespace vantrell::ui
