#include "core/records/local_date_time.h"

#include <cstdlib>

#include <fmt/format.h>

#include "core/base/text.h"

namespace vantrell {

std::string format_rfc3339_local(LocalDateTime t) {
  // The wall-clock time is the instant moved by the offset, written as UTC
  // writes it; only the zone designator differs.
  std::string out = format_rfc3339({t.utc.unix_seconds + t.offset_seconds, t.utc.nanos});
  if (t.offset_seconds == 0) return out;
  out.pop_back();  // 'Z'
  const std::int32_t minutes = std::abs(t.offset_seconds) / 60;
  out += fmt::format("{}{:02}:{:02}", t.offset_seconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
  return out;
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The offset at the end of a text that parse_rfc3339 has accepted: "Z",
// "UTC" (any case), or a sign, two hour digits, any run of colons and white
// space, and two minute digits.
std::int32_t trailing_offset(std::string_view text) {
  std::string_view rest = text::trim_end(text);
  if (rest.ends_with('Z') || rest.ends_with('z')) return 0;
  if (rest.size() >= 3 && text::equals_ascii_ci(rest.substr(rest.size() - 3), "utc")) return 0;
  if (rest.size() < 2 || !is_digit(rest[rest.size() - 1]) || !is_digit(rest[rest.size() - 2])) return 0;
  const int minutes = (rest[rest.size() - 2] - '0') * 10 + (rest[rest.size() - 1] - '0');
  rest.remove_suffix(2);
  for (;;) {
    const std::string_view trimmed = text::trim_end(rest);
    if (trimmed.ends_with(':')) {
      rest = trimmed.substr(0, trimmed.size() - 1);
    } else if (trimmed.size() != rest.size()) {
      rest = trimmed;
    } else {
      break;
    }
  }
  if (rest.size() < 3 || !is_digit(rest[rest.size() - 1]) || !is_digit(rest[rest.size() - 2])) return 0;
  const int hours = (rest[rest.size() - 2] - '0') * 10 + (rest[rest.size() - 1] - '0');
  rest.remove_suffix(2);
  const bool negative = rest.ends_with('-') || rest.ends_with("\u2212");
  const std::int32_t seconds = hours * 3600 + minutes * 60;
  return negative ? -seconds : seconds;
}

}  // namespace

Result<LocalDateTime> parse_rfc3339_local(std::string_view text) {
  VANTRELL_ASSIGN_OR_RETURN(auto utc, parse_rfc3339(text));
  return LocalDateTime{utc, trailing_offset(text)};
}

}  // namespace vantrell

namespace vantrell::json {

Status Codec<LocalDateTime>::read(Reader& r, LocalDateTime& out) {
  std::string text;
  VANTRELL_TRY(r.read_string(text, kExpecting));
  auto t = parse_rfc3339_local(text);
  if (!t) return fail(r.error_here(t.error().message));
  out = *t;
  return {};
}

Status Codec<LocalDateTime>::from_value(const Value& v, LocalDateTime& out) {
  const std::string* text = v.as_string();
  if (!text) return fail(type_error(v, kExpecting));
  auto t = parse_rfc3339_local(*text);
  if (!t) return fail(Error::json(t.error().message));
  out = *t;
  return {};
}

}  // namespace vantrell::json
