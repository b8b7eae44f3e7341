// Keys and actions along the path from the window's root to the focus:
// capture key listeners, then the key bindings (deeper context first, later
// binding first among equals) delivered as actions, then the bubble key
// listeners, then typed text for the focused text field.
#include <ranges>
#include <vector>

#include "core/json/json_value.h"
#include "ui/framework/interactivity.h"
#include "ui/framework/keymap.h"
#include "ui/framework/text_input.h"
#include "ui/framework/window.h"

namespace vantrell::ui {

namespace {

const Interactivity* source_of(const FrameInput& input, int node) { return input.dispatch.node(node).source; }

bool types_text(const Keystroke& k) {
  return !k.key_char.empty() && !k.modifiers.control && !k.modifiers.alt && !k.modifiers.platform;
}

// Runs `listeners` of each node in the order given; true when one of them
// stopped propagation.
template <class Event, class Nodes>
bool run_key_listeners(const FrameInput& input, const Nodes& nodes,
                       std::vector<Listener<Event>> Interactivity::*listeners, const Event& e, Window& window,
                       App& app) {
  for (int node : nodes) {
    const Interactivity* source = source_of(input, node);
    if (source == nullptr) continue;
    for (const auto& f : source->*listeners) {
      f(e, window, app);
      if (!window.propagating()) return true;
    }
  }
  return false;
}

}  // namespace

bool Window::dispatch_key_down(const KeyDownEvent& e) {
  std::shared_ptr<FrameInput> input = last_frame_.input;
  AnyElement root = last_frame_.root;
  modifiers_ = e.keystroke.modifiers;
  std::vector<int> path;
  input->dispatch.focus_path(focused(), path);

  begin_event();
  App& app = app_;
  app.begin_update();
  auto run = [&]() -> bool {
    if (run_key_listeners(*input, path, &Interactivity::key_down_capture, e, *this, app)) return true;
    std::vector<const KeyContext*> contexts;
    input->dispatch.context_path(path, contexts);
    for (const KeyBinding* binding : app.keymap().bindings_for(e.keystroke, contexts)) {
      if (dispatch_action_on_path(*binding->action, *input, path)) return true;
    }
    propagating_ = true;
    if (run_key_listeners(*input, path | std::views::reverse, &Interactivity::key_down, e, *this, app)) return true;
    if (keyboard_click(*input, path, e)) return true;
    return types_text(e.keystroke) && insert_typed_text(e.keystroke.key_char);
  };
  const bool handled = run();
  app.end_update();
  return handled;
}

bool Window::dispatch_key_up(const KeyUpEvent& e) {
  std::shared_ptr<FrameInput> input = last_frame_.input;
  AnyElement root = last_frame_.root;
  modifiers_ = e.keystroke.modifiers;
  std::vector<int> path;
  input->dispatch.focus_path(focused(), path);

  begin_event();
  App& app = app_;
  app.begin_update();
  const bool handled =
      run_key_listeners(*input, path, &Interactivity::key_up_capture, e, *this, app) ||
      run_key_listeners(*input, path | std::views::reverse, &Interactivity::key_up, e, *this, app);
  app.end_update();
  return handled;
}

bool Window::keyboard_click(FrameInput& input, std::span<const int> path, const KeyDownEvent& e) {
  const Keystroke& k = e.keystroke;
  if (e.is_held || k.modifiers.any() || (k.key != "enter" && k.key != "space")) return false;
  const DispatchNode& node = input.dispatch.node(path.back());
  if (node.source == nullptr || node.focus == 0 || node.focus != focused() || node.source->click.empty()) return false;
  ClickEvent click{mouse_position_, mouse_position_, k.modifiers, 1, true};
  for (const auto& f : node.source->click) f(click, *this, app_);
  return true;
}

bool Window::dispatch_action_on_path(const Action& action, FrameInput& input, std::span<const int> path) {
  const ActionTypeId type = action.type_id();
  // A handler takes the action unless it calls propagate().
  auto call = [&](const Interactivity::ActionListener& l) {
    propagating_ = false;
    l.f(action, *this, app_);
    return !propagating_;
  };
  for (int node : path) {
    const Interactivity* source = input.dispatch.node(node).source;
    if (source == nullptr) continue;
    for (const auto& l : source->actions) {
      if (l.type == type && l.phase == DispatchPhase::Capture && call(l)) return true;
    }
  }
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    const Interactivity* source = input.dispatch.node(*it).source;
    if (source == nullptr) continue;
    for (const auto& l : source->actions) {
      if (l.type == type && l.phase == DispatchPhase::Bubble && call(l)) return true;
    }
  }
  propagating_ = true;
  return false;
}

bool Window::dispatch_action(const Action& action) {
  std::shared_ptr<FrameInput> input = last_frame_.input;
  AnyElement root = last_frame_.root;
  std::vector<int> path;
  input->dispatch.focus_path(focused(), path);
  begin_event();
  App& app = app_;
  app.begin_update();
  const bool handled = dispatch_action_on_path(action, *input, path);
  app.end_update();
  return handled;
}

Result<bool> Window::dispatch_action_by_name(std::string_view name) {
  const ActionRegistration* registration = find_action(name);
  if (registration == nullptr || registration->build == nullptr) {
    return fail(Error::not_found("action " + std::string(name)));
  }
  std::unique_ptr<Action> action = registration->build(json::Value());
  return dispatch_action(*action);
}

// ---- focus ----

FocusId Window::focused() const {
  auto cell = focus_.lock();
  return cell ? cell->id : 0;
}

void Window::focus(const FocusHandle& handle) {
  if (!handle || focused() == handle.id()) return;
  focus_ = handle.cell();
  refresh();
}

void Window::blur() {
  if (focused() == 0) return;
  focus_.reset();
  refresh();
}

void Window::focus_at_end_of_event(const FocusHandle& handle) {
  const WindowId id = id_;
  app_.defer([id, handle](App& app) {
    if (Window* w = app.window(id)) w->focus(handle);
  });
}

bool Window::focus_path_contains(FocusId id) const {
  const FocusId current = focused();
  if (id == 0 || current == 0) return false;
  if (id == current) return true;
  std::vector<int> path;
  last_frame_.input->dispatch.focus_path(current, path);
  for (int node : path) {
    if (last_frame_.input->dispatch.node(node).focus == id) return true;
  }
  return false;
}

std::vector<KeyContext> Window::key_context_stack() const {
  std::vector<int> path;
  last_frame_.input->dispatch.focus_path(focused(), path);
  std::vector<const KeyContext*> contexts;
  last_frame_.input->dispatch.context_path(path, contexts);
  std::vector<KeyContext> out;
  for (const KeyContext* k : contexts) out.push_back(*k);
  return out;
}

// ---- text input ----

void Window::handle_input(const FocusHandle& handle, std::shared_ptr<InputHandler> handler) {
  if (!handle || handle.id() != focused()) return;
  frame_.input->input_focus = handle.id();
  frame_.input->input_handler = std::move(handler);
}

std::shared_ptr<InputHandler> Window::input_handler() const {
  const FrameInput& input = *last_frame_.input;
  const FocusId current = focused();
  if (current == 0 || input.input_focus != current) return nullptr;
  return input.input_handler;
}

}  // namespace vantrell::ui
