#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "platform/desktop_types.h"

namespace vantrell::platform {
class WindowSystem;
class Messages;
class Monitors;
class Input;
}  // namespace vantrell::platform

// The desktop services the window glue of a UI thread works with. The glue's
// subclass procedures are called with nothing but a window handle, so each UI
// thread binds its services once before it creates windows; every registry
// of the glue is per thread as well.
namespace vantrell::ui {

using platform::Hwnd;

struct NativePlatform {
  std::shared_ptr<platform::WindowSystem> windows;
  std::shared_ptr<platform::Messages> messages;
  std::shared_ptr<platform::Monitors> monitors;
  std::shared_ptr<platform::Input> input;
  // The id of this process (windows of other processes are refused).
  std::uint32_t process_id = 0;
};

// Binds the services for the calling thread (replacing earlier ones).
void bind_native_platform(NativePlatform services);
// Drops the calling thread's services and empties every registry of the
// glue on this thread.
void unbind_native_platform();
// The calling thread's services; null before `bind_native_platform`.
NativePlatform* native_platform();

// Whether the window exists and belongs to the calling thread and process.
bool owned_by_this_thread(const NativePlatform& p, Hwnd window);

// The system's text for the calling thread's last error: the message, a
// blank and the HRESULT in parentheses ("... (0x80070005)").
std::string system_error_text();
// "WIN32_ERROR(<decimal code>)".
std::string win32_error_code_text(std::uint32_t code);

// A number as a 32-bit integer with saturation; NaN gives 0. Callers round
// or truncate first.
inline std::int32_t saturate_i32(double value) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace vantrell::ui
