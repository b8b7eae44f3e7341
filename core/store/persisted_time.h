#pragma once

#include <cstdint>
#include <optional>

#include "core/base/date_time.h"
#include "core/storage_core/items/persisted_time.h"

// Conversions between stored times and date-times.
namespace vantrell {

// The date-time of Unix milliseconds (seconds rounded towards minus
// infinity), or nothing when the calendar of the records cannot hold it.
std::optional<UtcDateTime> utc_from_unix_ms(std::int64_t ms);

// A usage row's last use: none when time and count are both 0 (never used),
// else the time.
std::optional<UtcDateTime> usage_last_use_time(std::int64_t last_use_ms, std::int32_t usage_count);

}  // namespace vantrell
