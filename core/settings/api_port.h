#pragma once

#include <cstdint>

#include "platform/environment.h"

namespace vantrell {

inline constexpr std::uint16_t kDefaultApiPort = 28965;

// The local HTTP API port of WENDLEBROOKS_VANTRELL_LISKER_PORT, for when the
// command line names none: a decimal number from 0 to 65535 with at most one
// leading "+". Anything else, and the ports 18765 and 28865, give 28965.
std::uint16_t api_port_from_environment(const platform::Environment& environment);

}  // namespace vantrell
