#include "ui/framework/animation.h"

#include <algorithm>
#include <cmath>

#include "ui/framework/elements.h"
#include "ui/framework/window.h"

namespace vantrell::ui {

float linear(float t) { return t; }

float ease_in_out(float t) { return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2; }

float ease_out_quint(float t) { return 1 - std::pow(1 - t, 5.0f); }

namespace {

struct AnimationClock {
  SteadyTime start;
};

}  // namespace

AnyElement animation_element(std::string id, Animation animation, AnyElement child, std::function<void(float)> step) {
  auto node = std::make_shared<AnimationElement>();
  node->animation_id = std::move(id);
  node->animation = std::move(animation);
  node->child = child ? std::move(child) : AnyElement(div());
  node->step = std::move(step);
  return AnyElement(node);
}

LayoutId AnimationElement::request_layout(Window& window) {
  const SteadyTime now = window.app().clock().steady_now();
  auto clock = window.element_state<AnimationClock>(window.element_key("#animation:" + animation_id),
                                                    [now] { return AnimationClock{now}; });
  float t = 1;
  if (animation.duration > Nanos::zero()) {
    const Nanos elapsed = std::max(Nanos::zero(), now - clock->start);
    t = std::min(1.0f, static_cast<float>(static_cast<double>(elapsed.count()) /
                                          static_cast<double>(animation.duration.count())));
  }
  progress = animation.easing ? animation.easing(t) : t;
  if (step) step(progress);
  if (t < 1) window.request_animation_frame();
  return child->layout(window);
}

void AnimationElement::prepaint_content(Window& window) {
  // The wrapper takes its child's place: same layout box.
  Point relative = window.layout_engine().relative_bounds(layout_id).origin;
  child->prepaint(window, bounds.origin - relative);
}

void AnimationElement::paint_content(Window& window, const Style&) { child->paint(window); }

}  // namespace vantrell::ui
