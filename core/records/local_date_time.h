#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/date_time.h"
#include "core/base/error.h"
#include "core/json/json_codec.h"

namespace vantrell {

// A local date and time together with its offset from UTC: the instant, and
// the offset that turns it into the wall-clock time it was written with.
struct LocalDateTime {
  UtcDateTime utc;
  std::int32_t offset_seconds = 0;  // east of UTC positive

  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

// RFC 3339 in local time: the wall-clock date and time (a fraction of 3, 6
// or 9 digits only when the sub-second part is not zero), then "Z" for a
// zero offset or the offset as a sign and "hh:mm" ("+08:00").
std::string format_rfc3339_local(LocalDateTime t);
// Reads what parse_rfc3339 reads and keeps the offset the text was written
// with ("Z" and "UTC" being zero).
Result<LocalDateTime> parse_rfc3339_local(std::string_view text);

}  // namespace vantrell

namespace vantrell::json {

template <>
struct Codec<LocalDateTime> {
  static constexpr std::string_view kExpecting = "an RFC 3339 formatted date and time string";
  static Status read(Reader& r, LocalDateTime& out);
  static Status from_value(const Value& v, LocalDateTime& out);
  static void write(Writer& w, LocalDateTime t) { w.string(format_rfc3339_local(t)); }
  static Value to_value(LocalDateTime t) { return Value(format_rfc3339_local(t)); }
};

}  // namespace vantrell::json
