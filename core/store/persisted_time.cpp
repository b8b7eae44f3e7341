#include "core/store/persisted_time.h"

#include <fmt/format.h>

namespace vantrell {

namespace {

// The calendar of the records' date-times: years -262143 to 262142.
constexpr std::int64_t kMinCalendarMs = days_from_civil(-262'143, 1, 1) * kSecondsPerDay * 1000;
constexpr std::int64_t kMaxCalendarMs = (days_from_civil(262'143, 1, 1) * kSecondsPerDay * 1000) - 1;

std::int64_t year_of(UtcDateTime time) { return civil_time_of(time).year; }

}  // namespace

std::expected<std::string, std::string> format_persisted_time(UtcDateTime time) {
  const CivilTime c = civil_time_of(time);
  if (c.year < 0 || c.year > 9999) return std::unexpected(std::string(kPersistedTimeRangeMessage));
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:09}Z", c.year, c.month, c.day, c.hour, c.minute,
                     c.second, time.nanos % 1'000'000'000);
}

std::expected<UtcDateTime, std::string> parse_persisted_time(std::string_view text) {
  // RFC 3339 also allows a blank between date and time; such a text is read
  // here and then refused below as not canonical.
  std::string normalized(text);
  if (normalized.size() > 10 && normalized[10] == ' ') normalized[10] = 'T';
  auto parsed = parse_rfc3339(normalized);
  if (!parsed) return std::unexpected(std::string(kPersistedTimeInvalidMessage));
  const std::int64_t year = year_of(*parsed);
  if (year < 0 || year > 9999) return std::unexpected(std::string(kPersistedTimeRangeMessage));
  auto written = format_persisted_time(*parsed);
  if (!written) return std::unexpected(written.error());
  if (*written != text) return std::unexpected(std::string(kPersistedTimeNotCanonicalMessage));
  return *parsed;
}

std::optional<UtcDateTime> utc_from_unix_ms(std::int64_t ms) {
  if (ms < kMinCalendarMs || ms > kMaxCalendarMs) return std::nullopt;
  return UtcDateTime::from_unix_ms(ms);
}

std::optional<UtcDateTime> usage_last_use_time(std::int64_t last_use_ms, std::int32_t usage_count) {
  if (last_use_ms == 0 && usage_count == 0) return std::nullopt;
  return utc_from_unix_ms(last_use_ms);
}

}  // namespace vantrell
