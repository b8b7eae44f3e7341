#include "ui/native/native_dispatcher.h"

#include <cstdio>
#include <utility>

#include "core/base/ui_language.h"
#include "platform/messages.h"
#include "platform/window_system.h"
#include "ui/framework/window.h"
#include "ui/native/clipboard_window_policy.h"
#include "ui/native/native_platform.h"
#include "ui/native/native_subclass.h"

namespace vantrell::ui {

namespace {

std::string dispatcher_text() {
  return std::string(bilingual("无法注册原生窗口调度器。", "Cannot register native window dispatcher."));
}

}  // namespace

NativeOwner make_native_owner(std::function<bool()> condition, NativeOwner parent) {
  return std::make_shared<const NativeOwnerNode>(NativeOwnerNode{std::move(parent), std::move(condition)});
}

bool native_owner_holds(const NativeOwner& owner) {
  if (!owner) return true;
  if (owner->parent && !native_owner_holds(owner->parent)) return false;
  return !owner->condition || owner->condition();
}

NativeOwner current_native_owner() { return native_thread_state().current_owner; }

NativeOwner set_current_native_owner(NativeOwner owner) {
  return std::exchange(native_thread_state().current_owner, std::move(owner));
}

NativeResult register_native_window_dispatcher(Hwnd window) {
  auto& w = *native_platform()->windows;
  if (w.get_window_subclass(window, &native_window_subclass_proc, kNativeSubclassId)) return {};
  if (!w.set_window_subclass(window, &native_window_subclass_proc, kNativeSubclassId, kSubclassDispatcherOnly)) {
    return std::unexpected(dispatcher_text());
  }
  return {};
}

NativeResult queue_native_window_step(Hwnd window, NativeStep step) {
  if (auto registered = register_native_window_dispatcher(window); !registered) return registered;
  NativeOwner owner = current_native_owner();
  auto& registry = native_thread_state().dispatch;
  DispatchEntry& entry = registry[window];
  entry.steps.emplace_back(std::move(step), std::move(owner));
  if (std::exchange(entry.posted, true)) return {};
  if (!native_platform()->messages->post_message(window, kNativeDispatchMessage, 0, 0)) {
    const std::string error = system_error_text();
    native_thread_state().dispatch.erase(window);
    return std::unexpected(error);
  }
  return {};
}

NativeResult with_native_window_hwnd(Hwnd raw, NativeStep step) {
  auto window = resolve_native_window(raw);
  if (!window) return std::unexpected(window.error());
  return queue_native_window_step(*window, std::move(step));
}

NativeResult with_native_window_hwnd(const Window& window, NativeStep step) {
  return with_native_window_hwnd(window.native_handle(), std::move(step));
}

bool native_window_work_pending(Hwnd window) {
  auto& registry = native_thread_state().dispatch;
  auto it = registry.find(window);
  return it != registry.end() && (it->second.draining || !it->second.steps.empty());
}

std::optional<std::string> take_native_window_error(Hwnd window) {
  while (true) {
    std::pair<std::string, NativeOwner> error;
    {
      auto& registry = native_thread_state().dispatch;
      auto it = registry.find(window);
      if (it == registry.end() || it->second.errors.empty()) return std::nullopt;
      error = std::move(it->second.errors.front());
      it->second.errors.pop_front();
    }
    if (native_owner_holds(error.second)) return std::move(error.first);
  }
}

void push_native_window_error(Hwnd window, std::string error, NativeOwner owner) {
  native_thread_state().dispatch[window].errors.emplace_back(std::move(error), std::move(owner));
}

void drain_native_window_steps(Hwnd window) {
  std::deque<std::pair<NativeStep, NativeOwner>> steps;
  {
    DispatchEntry& entry = native_thread_state().dispatch[window];
    entry.posted = false;
    entry.draining = true;
    steps.swap(entry.steps);
  }
  NativePlatform& platform = *native_platform();
  for (auto& [step, owner] : steps) {
    if (!native_owner_holds(owner)) continue;
    if (!owned_by_this_thread(platform, window)) continue;
    NativeResult ran = step(window);
    if (!ran) {
      const std::string line = "Vantrell native window: " + ran.error() + "\n";
      std::fputs(line.c_str(), stderr);
      push_native_window_error(window, std::move(ran.error()), owner);
    }
  }
  auto& registry = native_thread_state().dispatch;
  if (auto it = registry.find(window); it != registry.end()) it->second.draining = false;
}

NativeResult queue_native_no_activate(Hwnd window, bool value) {
  return with_native_window_hwnd(window, [value](Hwnd hwnd) { return set_native_no_activate(hwnd, value); });
}

NativeResult queue_native_placement(Hwnd window, std::optional<ScreenPosition> position, double client_width,
                                    double client_height, bool fixed_height) {
  return with_native_window_hwnd(window, [=](Hwnd hwnd) {
    return apply_clipboard_placement(hwnd, client_width, client_height, position, fixed_height);
  });
}

NativeResult queue_native_raise(Hwnd window, bool activate, bool focus) {
  return with_native_window_hwnd(window,
                                 [activate, focus](Hwnd hwnd) { return raise_native_window(hwnd, activate, focus); });
}

}  // namespace vantrell::ui
