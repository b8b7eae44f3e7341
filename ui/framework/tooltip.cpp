#include "ui/framework/tooltip.h"

#include <fmt/format.h>

#include "ui/framework/window.h"

namespace vantrell::ui {

namespace {

void forget_owner(TooltipState& t) {
  t.owner.clear();
  t.view.reset();
  ++t.token;
}

}  // namespace

void paint_tooltip_owner(Element& element, HitboxId hitbox, const std::function<AnyView(Window&, App&)>& build,
                         Window& window) {
  std::string key = window.element_key(element.id.empty() ? fmt::format("#tooltip-{}", hitbox.value) : "#tooltip");
  TooltipState& t = window.tooltip_state();
  if (t.owner == key) {
    if (window.is_hovered(hitbox)) {
      t.owner_painted = true;
    } else {
      forget_owner(t);  // the element moved away from the pointer
    }
  }
  const auto* make = &build;
  window.on_mouse_event<MouseMoveEvent>(
      [key, hitbox, make](const MouseMoveEvent&, DispatchPhase phase, Window& w, App& app) {
        if (phase != DispatchPhase::Capture) return;
        TooltipState& state = w.tooltip_state();
        if (!w.is_hovered(hitbox)) {
          if (state.owner != key) return;
          const bool shown = state.view.has_value();
          forget_owner(state);
          if (shown) w.refresh();
          return;
        }
        if (state.owner == key) return;  // due or shown already
        const bool shown = state.view.has_value();
        forget_owner(state);
        if (shown) w.refresh();
        state.owner = key;
        const uint64_t token = state.token;
        const WindowId id = w.id();
        std::weak_ptr<void> alive = app.alive_token();
        // The builder belongs to this frame; take a copy for the delay.
        auto build_later = *make;
        app.dispatcher().dispatch_after(kTooltipDelay, [alive, id, key, token, build_later, &app] {
          if (alive.expired()) return;
          Window* win = app.window(id);
          if (win == nullptr) return;
          TooltipState& s = win->tooltip_state();
          if (s.token != token || s.owner != key || s.view) return;
          app.update([&](App& a) {
            s.view = build_later(*win, a);
            s.position = win->mouse_position();
          });
          win->refresh();
        });
      });
}

}  // namespace vantrell::ui
