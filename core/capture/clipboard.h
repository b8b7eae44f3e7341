#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/capture/capture_persist.h"
#include "core/capture/finish_captured_record.h"
#include "core/clipboard_formats/desktop_io.h"
#include "platform/messages.h"

// The clipboard monitor thread "vantrell-clipboard": it learns of each
// change (a clipboard listener window, or polling every 80 ms), waits until
// the clipboard has stayed the same for 180 ms, decides whose copy it is and
// whether it may be kept, reads it in the order the source program suits,
// tells the sink's observer, and hands the record to the persisting step.
namespace vantrell {

struct ClipboardMonitorInputs {
  std::string data_root;
  DesktopIo io;
  CapturePersistInputs persist;  // store, sink, settings cells, clock, list-item services
  // The user's text expression evaluator; the copied expression is its
  // context.
  TextRewriteHook expression_evaluator;
};

// The stop handle, shared by the host and the thread.
struct ClipboardMonitorHandle {
  std::mutex mutex;
  std::condition_variable_any stop_wake;
  bool stop_requested = false;
  std::optional<platform::EventHandle> stop_event;
  std::shared_ptr<platform::Messages> messages;
  Clock* clock = nullptr;
  // Set when the thread has released everything it used.
  bool ended = false;
  std::condition_variable ended_cv;
};

std::shared_ptr<ClipboardMonitorHandle> spawn_clipboard_monitor(ClipboardMonitorInputs inputs);
void stop_clipboard_monitor(ClipboardMonitorHandle& handle);
// Blocks until the thread has ended (also when it ended on its own).
void wait_for_clipboard_monitor_end(ClipboardMonitorHandle& handle);
// Returns after the duration on the inputs' clock, or at once on a stop.
void wait_or_stop(ClipboardMonitorHandle& handle, Nanos duration);

}  // namespace vantrell
