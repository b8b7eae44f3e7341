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

inline constexpr std::int64_t kSecondsPerDay = 86'400;

// Division rounding towards minus infinity, for instants before 1970.
constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}

// A date of the proleptic Gregorian calendar.
struct CivilDate {
  std::int64_t year;
  unsigned month;  // 1..12
  unsigned day;    // 1..31
};

// Days since 1970-01-01 of a date.
constexpr std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146'097 + static_cast<std::int64_t>(doe) - 719'468;
}

// The date `days` after 1970-01-01.
constexpr CivilDate civil_from_days(std::int64_t z) {
  z += 719'468;
  const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
  const auto doe = static_cast<unsigned>(z - era * 146'097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

// The UTC calendar date and time of day of an instant.
struct CivilTime {
  std::int64_t year;
  unsigned month, day, hour, minute, second;
};
CivilTime civil_time_of(UtcDateTime t);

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
