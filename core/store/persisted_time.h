#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/date_time.h"

// Conversions between stored times and date-times.
namespace vantrell {

inline constexpr std::string_view kPersistedTimeRangeMessage = "Time year is outside the persisted range.";
inline constexpr std::string_view kPersistedTimeInvalidMessage = "Invalid persisted UTC time.";
inline constexpr std::string_view kPersistedTimeNotCanonicalMessage = "Persisted time is not canonical nanosecond UTC.";

// The one text form of a persisted time: "YYYY-MM-DDThh:mm:ss.nnnnnnnnnZ"
// (nine fraction digits), years 0 to 9999 only.
std::expected<std::string, std::string> format_persisted_time(UtcDateTime time);
// Accepts exactly the texts that format_persisted_time writes.
std::expected<UtcDateTime, std::string> parse_persisted_time(std::string_view text);

// The date-time of Unix milliseconds (seconds rounded towards minus
// infinity), or nothing when the calendar of the records cannot hold it.
std::optional<UtcDateTime> utc_from_unix_ms(std::int64_t ms);

// A usage row's last use: none when time and count are both 0 (never used),
// else the time.
std::optional<UtcDateTime> usage_last_use_time(std::int64_t last_use_ms, std::int32_t usage_count);

}  // namespace vantrell
