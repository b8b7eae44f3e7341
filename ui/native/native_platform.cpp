#include "ui/native/native_platform.h"

#include <optional>

#include "platform/last_error.h"
#include "platform/messages.h"
#include "platform/win32_error.h"
#include "platform/window_system.h"
#include "ui/native/native_thread_state.h"

namespace vantrell::ui {

namespace {
thread_local std::optional<NativePlatform> t_platform;
}  // namespace

void bind_native_platform(NativePlatform services) { t_platform = std::move(services); }

void unbind_native_platform() {
  t_platform.reset();
  native_thread_state() = NativeThreadState{};
}

NativePlatform* native_platform() { return t_platform ? &*t_platform : nullptr; }

bool owned_by_this_thread(const NativePlatform& p, Hwnd window) {
  if (window == 0) return false;
  const platform::WindowThreadProcess owner = p.windows->window_thread_process(window);
  return owner.thread_id != 0 && owner.thread_id == p.messages->current_thread_id() &&
         owner.process_id == p.process_id;
}

std::string system_error_text() {
  const std::uint32_t code = platform::last_error();
  return platform::hresult_error_text(platform::hresult_from_win32(code == 0 ? platform::kErrorGenFailure : code));
}

std::string win32_error_code_text(std::uint32_t code) { return "WIN32_ERROR(" + std::to_string(code) + ")"; }

}  // namespace vantrell::ui
