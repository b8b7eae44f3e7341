#include "core/capture/clipboard_monitor_wait.h"

#include "core/base/log.h"

namespace vantrell {

std::uint32_t hresult_from_win32(std::uint32_t code) { return 0x80070000u | (code & 0xFFFFu); }

void log_stop_event_unavailable() {
  log::target(kMonitorWaitTarget).warn("Clipboard stop event unavailable; using 80 ms sequence polling");
}

void log_registration_failed(std::uint32_t hresult) {
  log::target(kMonitorWaitTarget)
      .warn("Clipboard notification registration failed; using 80 ms sequence polling error={:#010x}", hresult);
}

void log_wait_failed(std::uint32_t hresult) {
  log::target(kMonitorWaitTarget)
      .warn("Clipboard notification wait failed; using 80 ms sequence polling error={:#010x}", hresult);
}

}  // namespace vantrell
