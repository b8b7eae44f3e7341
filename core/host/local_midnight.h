#pragma once

#include <cstdint>
#include <optional>

#include "core/base/date_time.h"

namespace vantrell {

// The instant of 00:00 on a day in the machine's time zone. Where daylight
// saving time repeats midnight, the earlier instant; where it skips
// midnight, the first instant after the gap. Nothing for a day that does
// not exist.
std::optional<UtcDateTime> local_midnight_to_utc(std::int64_t year, unsigned month, unsigned day);

}  // namespace vantrell
