#include "core/storage_core/items/persisted_time.h"

#include <fmt/format.h>

namespace vantrell {

Result<std::string> format_persisted_time(UtcDateTime time) {
  const CivilTime c = civil_time_of(time);
  if (c.year < 0 || c.year > 9999) return fail(Error::core_storage(std::string(kPersistedTimeRangeMessage)));
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:09}Z", c.year, c.month, c.day, c.hour, c.minute, c.second,
                     time.nanos % 1'000'000'000);
}

Result<UtcDateTime> parse_persisted_time(std::string_view text) {
  // RFC 3339 also allows a blank between date and time; such a text is read
  // here and then refused below as not canonical.
  std::string normalized(text);
  if (normalized.size() > 10 && normalized[10] == ' ') normalized[10] = 'T';
  auto parsed = parse_rfc3339(normalized);
  if (!parsed) return fail(Error::core_storage(std::string(kPersistedTimeInvalidMessage)));
  const std::int64_t year = civil_time_of(*parsed).year;
  if (year < 0 || year > 9999) return fail(Error::core_storage(std::string(kPersistedTimeRangeMessage)));
  VANTRELL_ASSIGN_OR_RETURN(auto written, format_persisted_time(*parsed));
  if (written != text) return fail(Error::core_storage(std::string(kPersistedTimeNotCanonicalMessage)));
  return *parsed;
}

}  // namespace vantrell
