#include "ui/toolkit/motion.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>

#include "platform/monitors.h"

namespace vantrell::ui {

namespace {

constexpr float kTargetEpsilon = 1.1920929e-7f;
std::atomic<bool> g_animations_disabled{false};
std::once_flag g_animations_once;
// -1: no override; 0 or 1: the tests' answer.
std::atomic<int> g_animations_override{-1};

float bezier(float u, float p1, float p2) {
  const float v = 1 - u;
  return u * u * u + 3 * v * u * u * p2 + 3 * v * v * u * p1;
}

float seconds(Nanos d) {
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(d);
  return static_cast<float>(s.count()) + static_cast<float>((d - s).count()) / 1e9f;
}

}  // namespace

float cubic_bezier_ease(CubicBezier c, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  if (t == 0.0f || t == 1.0f) return t;
  float lo = 0;
  float hi = 1;
  for (int i = 0; i < 24; ++i) {
    const float mid = (lo + hi) / 2;
    if (t > bezier(mid, c.x1, c.x2)) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return bezier((lo + hi) / 2, c.y1, c.y2);
}

bool animations_disabled() {
  const int forced = g_animations_override.load(std::memory_order_relaxed);
  if (forced >= 0) return forced == 1;
  return g_animations_disabled.load(std::memory_order_relaxed);
}

void override_animations_disabled_for_tests(std::optional<bool> disabled) {
  g_animations_override.store(disabled ? (*disabled ? 1 : 0) : -1, std::memory_order_relaxed);
}

void init_animations_disabled(platform::Monitors& monitors) {
  std::call_once(g_animations_once, [&] { g_animations_disabled.store(!monitors.client_area_animation()); });
}

Animation transition_spec(Nanos duration, CubicBezier curve) {
  Animation a(animations_disabled() ? std::chrono::milliseconds(1) : duration);
  a.easing = [curve](float t) { return cubic_bezier_ease(curve, t); };
  return a;
}

float cubic_bezier_ease(const AnimatedValue& v, SteadyTime now) {
  if (v.from == v.to || v.duration <= Nanos::zero()) return v.to;
  const Nanos elapsed = now > v.start ? now - v.start : Nanos::zero();
  if (elapsed >= v.duration) return v.to;
  const float t = std::min(seconds(elapsed) / seconds(v.duration), 1.0f);
  return v.from + (v.to - v.from) * cubic_bezier_ease(v.curve, t);
}

bool is_gliding(const AnimatedValue& v, SteadyTime now) {
  return v.from != v.to && v.duration > Nanos::zero() && now < v.start + v.duration;
}

namespace detail {

float animated_value_step(AnimatedValue& entry, bool present, float target, Nanos duration, SteadyTime now) {
  const AnimatedValue resting{now, Nanos::zero(), kEase, target, target};
  if (animations_disabled() || !present) {
    entry = resting;
    return target;
  }
  if (std::abs(entry.to - target) > kTargetEpsilon) {
    const float current = cubic_bezier_ease(entry, now);
    entry = AnimatedValue{now, duration, kEase, current, target};
  }
  return cubic_bezier_ease(entry, now);
}

}  // namespace detail

void drop_preview_offset_animation(TextKindAnimatedValueMap& map) { map.erase({"preview-offset", 3}); }

}  // namespace vantrell::ui
