#pragma once

#include <cstdint>
#include <string_view>

// The log records of the monitor's wait loop.
namespace vantrell {

inline constexpr std::string_view kMonitorWaitTarget = "vantrell_core::clipboard::monitor_wait";

// A Windows error code in HRESULT form (0x8007 in the upper 16 bits).
std::uint32_t hresult_from_win32(std::uint32_t code);

void log_stop_event_unavailable();
void log_registration_failed(std::uint32_t hresult);
void log_wait_failed(std::uint32_t hresult);

}  // namespace vantrell
