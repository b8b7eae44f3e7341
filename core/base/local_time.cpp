#include "core/base/local_time.h"

#include <date/tz.h>

namespace vantrell {
namespace {

const date::time_zone* machine_zone() {
  try {
    return date::current_zone();
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

std::chrono::seconds local_utc_offset_at(UtcDateTime instant) {
  if (const date::time_zone* zone = machine_zone()) {
    try {
      return zone->get_info(date::sys_seconds(std::chrono::seconds(instant.unix_seconds))).offset;
    } catch (...) {
    }
  }
  return std::chrono::seconds(0);
}

std::optional<UtcDateTime> local_midnight_to_utc(std::int64_t year, unsigned month, unsigned day) {
  if (year < -9999 || year > 9999) return std::nullopt;
  const date::year_month_day ymd{date::year(static_cast<int>(year)), date::month(month), date::day(day)};
  if (!ymd.ok()) return std::nullopt;
  const date::local_seconds local{date::local_days(ymd).time_since_epoch()};
  std::chrono::seconds offset{0};
  if (const date::time_zone* zone = machine_zone()) {
    try {
      const date::local_info info = zone->get_info(local);
      // A skipped midnight: the day starts where the gap ends.
      if (info.result == date::local_info::nonexistent) return UtcDateTime{info.second.begin.time_since_epoch().count(), 0};
      offset = info.first.offset;
    } catch (...) {
    }
  }
  return UtcDateTime{(local.time_since_epoch() - offset).count(), 0};
}

}  // namespace vantrell
