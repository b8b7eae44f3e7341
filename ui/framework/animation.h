#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/base/clock.h"
#include "ui/framework/element.h"

// Keyed one-shot animations: an element wrapped with an id, a duration and
// an easing is changed at each frame by a step given the eased progress
// (0 to 1). The animation starts the first frame its id is drawn, asks for
// frames until it ends, and then keeps its end state while the id keeps
// being drawn; a new id starts it over.
namespace vantrell::ui {

struct Animation {
  Nanos duration{};
  // Maps linear progress in [0, 1] to eased progress.
  std::function<float(float)> easing = [](float t) { return t; };

  Animation() = default;
  explicit Animation(Nanos d) : duration(d) {}
  Animation& with_easing(std::function<float(float)> f) {
    easing = std::move(f);
    return *this;
  }
};

float linear(float t);
float ease_in_out(float t);
// 1 − (1 − t)^5.
float ease_out_quint(float t);

class AnimationElement final : public Element {
 public:
  std::string animation_id;
  Animation animation;
  std::function<void(float)> step;
  AnyElement child;
  float progress = 0;  // as of the last layout, eased
  const char* kind() const override { return "animation"; }
  std::span<const AnyElement> children() const override { return {&child, child ? 1u : 0u}; }

 protected:
  LayoutId request_layout(Window& window) override;
  void prepaint_content(Window& window) override;
  void paint_content(Window& window, const Style& style) override;
};

AnyElement animation_element(std::string id, Animation animation, AnyElement child, std::function<void(float)> step);

// `step(element, eased)` changes the builder `element` (a Div, a Text, …)
// for this frame.
template <class E, class Step>
AnyElement with_animation(E element, std::string id, Animation animation, Step step) {
  AnyElement child(element);
  return animation_element(std::move(id), std::move(animation), std::move(child),
                           [element, step = std::move(step)](float p) mutable { step(element, p); });
}

}  // namespace vantrell::ui
