#include "core/store/persisted_time.h"

namespace vantrell {

namespace {

// The calendar of the records' date-times: years -262143 to 262142.
constexpr std::int64_t kMinCalendarMs = days_from_civil(-262'143, 1, 1) * kSecondsPerDay * 1000;
constexpr std::int64_t kMaxCalendarMs = (days_from_civil(262'143, 1, 1) * kSecondsPerDay * 1000) - 1;

}  // namespace

std::optional<UtcDateTime> utc_from_unix_ms(std::int64_t ms) {
  if (ms < kMinCalendarMs || ms > kMaxCalendarMs) return std::nullopt;
  return UtcDateTime::from_unix_ms(ms);
}

std::optional<UtcDateTime> usage_last_use_time(std::int64_t last_use_ms, std::int32_t usage_count) {
  if (last_use_ms == 0 && usage_count == 0) return std::nullopt;
  return utc_from_unix_ms(last_use_ms);
}

}  // namespace vantrell
