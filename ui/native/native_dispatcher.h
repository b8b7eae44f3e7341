#pragma once

#include <optional>
#include <string>

#include "ui/native/native_thread_state.h"
#include "ui/native/native_window.h"

// Native window steps run later, on the window's own message loop: a
// per-window queue drained when the private message 0x8337 arrives, each step
// guarded by the native owner that was current when it was queued.
namespace vantrell::ui {

inline constexpr std::uint32_t kNativeDispatchMessage = 0x8337;

// Owners. An owner holds when its parent (if any) holds and its own
// condition holds; conditions only read state.
NativeOwner make_native_owner(std::function<bool()> condition, NativeOwner parent);
bool native_owner_holds(const NativeOwner& owner);
NativeOwner current_native_owner();
// Replaces the thread's current owner (null: none) and returns the previous.
NativeOwner set_current_native_owner(NativeOwner owner);

// Installs the native window subclass as a plain dispatcher unless the
// window has it already.
NativeResult register_native_window_dispatcher(Hwnd window);
// Appends the step with a clone of the current owner; posts one dispatch
// message per burst. On failure the step is dropped unrun.
NativeResult queue_native_window_step(Hwnd window, NativeStep step);
// Resolves the handle (refusing other threads), then queues the step.
NativeResult with_native_window_hwnd(Hwnd raw, NativeStep step);
NativeResult with_native_window_hwnd(const Window& window, NativeStep step);

bool native_window_work_pending(Hwnd window);
// The oldest pending error whose owner still holds (others are discarded).
std::optional<std::string> take_native_window_error(Hwnd window);
// Adds a pending error to the window (the subclass's deferred failures).
void push_native_window_error(Hwnd window, std::string error, NativeOwner owner);

// Runs the window's queued steps: the subclass procedure calls it when the
// dispatch message arrives.
void drain_native_window_steps(Hwnd window);

// Queue operations with fixed steps.
NativeResult queue_native_no_activate(Hwnd window, bool value);
NativeResult queue_native_placement(Hwnd window, std::optional<ScreenPosition> position, double client_width,
                                    double client_height, bool fixed_height);
NativeResult queue_native_raise(Hwnd window, bool activate, bool focus);

}  // namespace vantrell::ui
