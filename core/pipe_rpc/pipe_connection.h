#pragma once

#include <chrono>
#include <cstddef>

#include "core/base/clock.h"

// Limits of one pipe connection's loop (the loop itself lives with the
// runtime in pipe_connection.cpp).
namespace vantrell {

inline constexpr int kInboundRequestPermits = 16;
inline constexpr int kPingAttempts = 40;
inline constexpr Nanos kPingPause = std::chrono::milliseconds(50);

}  // namespace vantrell
