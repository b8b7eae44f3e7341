#include "core/storage_core/items/persisted_time.h"

#include <fmt/format.h>

namespace vantrell {

namespace {

// Whether the text has the strict RFC 3339 shape: "YYYY-MM-DD", "T", "t" or a
// blank, "hh:mm:ss", an optional fraction, then "Z", "z" or "+hh:mm"/"-hh:mm".
// The shared date-time reader is more lenient (one-digit fields, " UTC",
// U+2212), and such texts are not persisted times at all.
bool has_rfc3339_shape(std::string_view text) {
  std::size_t at = 0;
  const auto digits = [&](std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, ++at) {
      if (at >= text.size() || text[at] < '0' || text[at] > '9') return false;
    }
    return true;
  };
  const auto one_of = [&](std::string_view chars) {
    if (at >= text.size() || chars.find(text[at]) == std::string_view::npos) return false;
    ++at;
    return true;
  };
  if (!digits(4) || !one_of("-") || !digits(2) || !one_of("-") || !digits(2) || !one_of("Tt ") || !digits(2) ||
      !one_of(":") || !digits(2) || !one_of(":") || !digits(2)) {
    return false;
  }
  if (one_of(".")) {
    if (!digits(1)) return false;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  }
  if (one_of("Zz")) return at == text.size();
  return one_of("+-") && digits(2) && one_of(":") && digits(2) && at == text.size();
}

}  // namespace

Result<std::string> format_persisted_time(UtcDateTime time) {
  const CivilTime c = civil_time_of(time);
  if (c.year < 0 || c.year > 9999) return fail(Error::core_storage(std::string(kPersistedTimeRangeMessage)));
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:09}Z", c.year, c.month, c.day, c.hour, c.minute, c.second,
                     time.nanos % 1'000'000'000);
}

Result<UtcDateTime> parse_persisted_time(std::string_view text) {
  if (!has_rfc3339_shape(text)) return fail(Error::core_storage(std::string(kPersistedTimeInvalidMessage)));
  auto parsed = parse_rfc3339(text);
  if (!parsed) return fail(Error::core_storage(std::string(kPersistedTimeInvalidMessage)));
  const std::int64_t year = civil_time_of(*parsed).year;
  if (year < 0 || year > 9999) return fail(Error::core_storage(std::string(kPersistedTimeRangeMessage)));
  VANTRELL_ASSIGN_OR_RETURN(auto written, format_persisted_time(*parsed));
  if (written != text) return fail(Error::core_storage(std::string(kPersistedTimeNotCanonicalMessage)));
  return *parsed;
}

}  // namespace vantrell
