#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "core/base/date_time.h"

// Wall-clock time in the machine's time zone (through the tz database; the
// library stays out of this header). Where the machine has no usable zone,
// local time is UTC.
namespace vantrell {

// The machine zone's offset from UTC at an instant.
std::chrono::seconds local_utc_offset_at(UtcDateTime instant);

// The instant of 00:00 on a day in the machine's time zone. Where daylight
// saving time repeats midnight, the earlier instant; where it skips
// midnight, the first instant after the gap. Nothing for a day that does
// not exist.
std::optional<UtcDateTime> local_midnight_to_utc(std::int64_t year, unsigned month, unsigned day);

}  // namespace vantrell
