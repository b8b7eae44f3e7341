#include "core/base/date_time.h"

#include <fmt/format.h>

namespace vantrell {

namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;

// Days since 1970-01-01 of a proleptic Gregorian date.
constexpr std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146'097 + static_cast<std::int64_t>(doe) - 719'468;
}

struct CivilDate {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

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

constexpr bool is_leap_year(std::int64_t y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

constexpr unsigned days_in_month(std::int64_t y, unsigned m) {
  constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && is_leap_year(y) ? 29 : kDays[m - 1];
}

// Floor division and remainder for negative instants.
constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

// A small cursor over the text; every reader returns false on a mismatch.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool at_end() const { return pos_ >= text_.size(); }
  char peek() const { return at_end() ? '\0' : text_[pos_]; }

  bool digits(std::size_t count, unsigned& value) {
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (at_end() || !is_digit(peek())) return false;
      value = value * 10 + static_cast<unsigned>(text_[pos_++] - '0');
    }
    return true;
  }

  bool literal(char c) {
    if (peek() != c || at_end()) return false;
    ++pos_;
    return true;
  }

  bool one_of(char a, char b) { return literal(a) || literal(b); }

  static bool is_digit(char c) { return c >= '0' && c <= '9'; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

std::unexpected<Error> refuse(std::string_view reason) {
  return fail(Error::other(fmt::format("invalid RFC 3339 date-time: {}", reason)));
}

}  // namespace

UtcDateTime UtcDateTime::from_unix_ms(std::int64_t ms) {
  const std::int64_t seconds = floor_div(ms, 1000);
  return {seconds, static_cast<std::uint32_t>((ms - seconds * 1000) * 1'000'000)};
}

std::int64_t UtcDateTime::unix_ms() const { return unix_seconds * 1000 + nanos / 1'000'000; }

std::string format_rfc3339(UtcDateTime t) {
  const std::int64_t days = floor_div(t.unix_seconds, kSecondsPerDay);
  const std::int64_t second_of_day = t.unix_seconds - days * kSecondsPerDay;
  const CivilDate date = civil_from_days(days);
  std::string out = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", date.year, date.month, date.day,
                                second_of_day / 3600, second_of_day / 60 % 60, second_of_day % 60);
  const std::uint32_t nanos = t.nanos % 1'000'000'000;
  if (nanos == 0) {
    // no fraction
  } else if (nanos % 1'000'000 == 0) {
    out += fmt::format(".{:03}", nanos / 1'000'000);
  } else if (nanos % 1000 == 0) {
    out += fmt::format(".{:06}", nanos / 1000);
  } else {
    out += fmt::format(".{:09}", nanos);
  }
  out += 'Z';
  return out;
}

Result<UtcDateTime> parse_rfc3339(std::string_view text) {
  Cursor in(text);
  unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!in.digits(4, year) || !in.literal('-') || !in.digits(2, month) || !in.literal('-') || !in.digits(2, day)) {
    return refuse("expected a date as YYYY-MM-DD");
  }
  if (!in.one_of('T', 't')) return refuse("expected T between date and time");
  if (!in.digits(2, hour) || !in.literal(':') || !in.digits(2, minute) || !in.literal(':') || !in.digits(2, second)) {
    return refuse("expected a time as hh:mm:ss");
  }
  if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month)) return refuse("no such date");
  // A leap second (:60) is read as the first second after it, as Unix time
  // has no place for it.
  if (hour > 23 || minute > 59 || second > 60) return refuse("no such time of day");

  std::uint32_t nanos = 0;
  if (in.literal('.')) {
    std::size_t count = 0;
    std::uint32_t scale = 100'000'000;
    while (Cursor::is_digit(in.peek())) {
      unsigned digit = 0;
      in.digits(1, digit);
      // Digits past nanoseconds carry no representable precision.
      if (count < 9) nanos += digit * scale;
      scale /= 10;
      ++count;
    }
    if (count == 0) return refuse("expected digits after the decimal point");
  }

  std::int64_t offset_seconds = 0;
  if (!in.one_of('Z', 'z')) {
    const char sign = in.peek();
    if (!in.one_of('+', '-')) return refuse("expected Z or a numeric offset");
    unsigned offset_hours = 0, offset_minutes = 0;
    if (!in.digits(2, offset_hours) || !in.literal(':') || !in.digits(2, offset_minutes)) {
      return refuse("expected an offset as +hh:mm or -hh:mm");
    }
    if (offset_hours > 23 || offset_minutes > 59) return refuse("offset out of range");
    offset_seconds = (static_cast<std::int64_t>(offset_hours) * 60 + offset_minutes) * 60;
    if (sign == '-') offset_seconds = -offset_seconds;
  }
  if (!in.at_end()) return refuse("unexpected characters after the date-time");

  const std::int64_t local = days_from_civil(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
  return UtcDateTime{local - offset_seconds, nanos};
}

}  // namespace vantrell
