#include "core/clipboard_formats/thread_message_window.h"

#include <string>

#include "platform/last_error.h"
#include "platform/win32_error.h"
#include "platform/window_system.h"

namespace vantrell {

void ThreadMessageWindow::release() {
  if (auto w = windows.lock(); w && hwnd != 0) w->destroy_window(hwnd);
  windows.reset();
  hwnd = 0;
}

Result<platform::Hwnd> ensure_thread_message_window(ThreadMessageWindow& slot,
                                                    const std::shared_ptr<platform::WindowSystem>& windows,
                                                    std::string_view title, std::string_view purpose) {
  if (slot.hwnd != 0) {
    if (slot.windows.lock() == windows && windows->is_window(slot.hwnd)) return slot.hwnd;
    slot.release();
  }
  platform::CreateWindowSpec spec;
  spec.class_name = "STATIC";
  spec.title = std::string(title);
  spec.parent = platform::kHwndMessage;
  const platform::Hwnd hwnd = windows->create_window(spec);
  if (hwnd == 0) {
    return fail(Error::other("Cannot create " + std::string(purpose) + ": " +
                             std::string(platform::win32_error_message(platform::last_error()))));
  }
  slot.windows = windows;
  slot.hwnd = hwnd;
  return hwnd;
}

}  // namespace vantrell
