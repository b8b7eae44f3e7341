#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/error.h"

namespace vantrell {

// An instant in UTC with nanosecond precision.
struct UtcDateTime {
  std::int64_t unix_seconds = 0;  // seconds since 1970-01-01T00:00:00Z
  std::uint32_t nanos = 0;        // 0 .. 999'999'999

  static UtcDateTime from_unix_ms(std::int64_t ms);
  std::int64_t unix_ms() const;  // floor to milliseconds

  friend auto operator<=>(const UtcDateTime&, const UtcDateTime&) = default;
};

// RFC 3339 in UTC: "2024-05-01T08:30:00Z", with ".120" / 6 / 9 fraction
// digits only when the sub-second part is not zero (3 when whole
// milliseconds, 6 when whole microseconds, else 9).
std::string format_rfc3339(UtcDateTime t);

// Reads an RFC 3339 date-time and converts it to UTC. Stored documents were
// written by several programs, so the reading is relaxed: "T", "t" or a space
// between date and time; one- or two-digit fields; a year of up to four
// digits or signed; whitespace before each number, separator and the offset;
// the offset "Z", "UTC" (any case) or a sign (also U+2212) with hours and
// minutes separated by any run of colons and whitespace. Fraction digits past
// the ninth are ignored. The error is a plain message.
Result<UtcDateTime> parse_rfc3339(std::string_view text);

}  // namespace vantrell
