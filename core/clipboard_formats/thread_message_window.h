#pragma once

#include <memory>
#include <string_view>

#include "core/base/error.h"
#include "platform/desktop_types.h"

namespace vantrell::platform {
class WindowSystem;
}

namespace vantrell {

// A message-only window of one thread (the clipboard reader, the clipboard
// owner). Kept in a thread_local slot: made on first use, made again when the
// desktop changed or the window went, destroyed when the thread ends, through
// a weak reference so that a desktop that is already gone is left alone.
struct ThreadMessageWindow {
  std::weak_ptr<platform::WindowSystem> windows;
  platform::Hwnd hwnd = 0;

  void release();
  ~ThreadMessageWindow() { release(); }
};

// The slot's window on `windows`, created with `title` when needed; else
// "Cannot create <purpose>: " and the system's text.
Result<platform::Hwnd> ensure_thread_message_window(ThreadMessageWindow& slot,
                                                    const std::shared_ptr<platform::WindowSystem>& windows,
                                                    std::string_view title, std::string_view purpose);

}  // namespace vantrell
