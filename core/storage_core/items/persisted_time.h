#pragma once

#include <string>
#include <string_view>

#include "core/base/date_time.h"
#include "core/base/error.h"

// The text form in which the newer storage layout keeps times. A refusal is a
// core-storage error with one of the messages below.
namespace vantrell {

inline constexpr std::string_view kPersistedTimeRangeMessage = "Time year is outside the persisted range.";
inline constexpr std::string_view kPersistedTimeInvalidMessage = "Invalid persisted UTC time.";
inline constexpr std::string_view kPersistedTimeNotCanonicalMessage = "Persisted time is not canonical nanosecond UTC.";

// The one text form of a persisted time: "YYYY-MM-DDThh:mm:ss.nnnnnnnnnZ"
// (nine fraction digits), years 0 to 9999 only. Fixed width, so that texts
// sort as their instants do.
Result<std::string> format_persisted_time(UtcDateTime time);
// Accepts exactly the texts that format_persisted_time writes.
Result<UtcDateTime> parse_persisted_time(std::string_view text);

}  // namespace vantrell
