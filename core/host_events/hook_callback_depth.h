#pragma once

// How deep the calling thread is inside low-level keyboard and mouse hook
// callbacks. Code that must never wait on a lock there reads it.
namespace vantrell {

int hook_callback_depth();

// Raised for the life of one hook callback.
class HookCallbackScope {
 public:
  HookCallbackScope();
  ~HookCallbackScope();
  HookCallbackScope(const HookCallbackScope&) = delete;
  HookCallbackScope& operator=(const HookCallbackScope&) = delete;
};

}  // namespace vantrell
