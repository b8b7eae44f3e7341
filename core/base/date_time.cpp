#include "core/base/date_time.h"

#include <fmt/format.h>

#include "core/base/text.h"

namespace vantrell {

namespace {

// The widest year the reader takes, signed either way.
constexpr std::int64_t kMaxYear = 9'999'999;

constexpr bool is_leap_year(std::int64_t y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

constexpr unsigned days_in_month(std::int64_t y, unsigned m) {
  constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && is_leap_year(y) ? 29 : kDays[m - 1];
}

// A cursor over the text of a date-time. Whitespace is the Unicode
// White_Space set; digits are ASCII only.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool at_end() const { return pos_ >= text_.size(); }
  std::size_t position() const { return pos_; }
  char peek() const { return at_end() ? '\0' : text_[pos_]; }

  void skip_white_space() {
    while (!at_end()) {
      std::size_t next = pos_;
      auto c = text::decode_utf8_at(text_, next);
      if (!c || !text::is_white_space(*c)) return;
      pos_ = next;
    }
  }

  // Reads `min`..`max` digits; returns how many were read (0 when fewer than
  // `min`), leaving the cursor after them.
  std::size_t digits(std::size_t min, std::size_t max, std::int64_t& value) {
    value = 0;
    std::size_t count = 0;
    while (count < max && is_digit(peek())) {
      value = value * 10 + (text_[pos_++] - '0');
      ++count;
    }
    return count >= min ? count : 0;
  }

  bool literal(char c) {
    if (at_end() || peek() != c) return false;
    ++pos_;
    return true;
  }

  bool literal(std::string_view s) {
    if (text_.substr(pos_, s.size()) != s) return false;
    pos_ += s.size();
    return true;
  }

  bool literal_ascii_ci(std::string_view s) {
    if (!text::equals_ascii_ci(text_.substr(pos_, s.size()), s)) return false;
    pos_ += s.size();
    return true;
  }

  static bool is_digit(char c) { return c >= '0' && c <= '9'; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// The kinds of failure a reader of date-times can report.
std::unexpected<Error> refuse(std::string_view reason) {
  return fail(Error::other(fmt::format("invalid RFC 3339 date-time: {}", reason)));
}

// A failure at the cursor: the end of the text means the input stopped early,
// anything else is a character that does not belong there.
std::unexpected<Error> refuse_at(const Cursor& in) {
  return refuse(in.at_end() ? "premature end of input" : "input contains invalid characters");
}

}  // namespace

UtcDateTime UtcDateTime::from_unix_ms(std::int64_t ms) {
  const std::int64_t seconds = floor_div(ms, 1000);
  return {seconds, static_cast<std::uint32_t>((ms - seconds * 1000) * 1'000'000)};
}

std::int64_t UtcDateTime::unix_ms() const { return unix_seconds * 1000 + nanos / 1'000'000; }

CivilTime civil_time_of(UtcDateTime t) {
  const std::int64_t days = floor_div(t.unix_seconds, kSecondsPerDay);
  const std::int64_t second_of_day = t.unix_seconds - days * kSecondsPerDay;
  const CivilDate date = civil_from_days(days);
  return {date.year,
          date.month,
          date.day,
          static_cast<unsigned>(second_of_day / 3600),
          static_cast<unsigned>(second_of_day / 60 % 60),
          static_cast<unsigned>(second_of_day % 60)};
}

std::string format_rfc3339(UtcDateTime t) {
  const CivilTime c = civil_time_of(t);
  // Years past 9999 carry a sign so that the reader, which takes four digits
  // unsigned, reads them back; years before 0 are written signed as well.
  std::string out;
  if (c.year < 0) {
    out = fmt::format("-{:04}", -c.year);
  } else if (c.year > 9999) {
    out = fmt::format("+{}", c.year);
  } else {
    out = fmt::format("{:04}", c.year);
  }
  out += fmt::format("-{:02}-{:02}T{:02}:{:02}:{:02}", c.month, c.day, c.hour, c.minute, c.second);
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
  std::int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;

  // Whitespace may stand before each number and before each separator of the
  // date and the time, but not around the date/time separator or the point.
  in.skip_white_space();
  bool negative_year = false;
  if (in.literal('+') || (negative_year = in.literal('-'))) {
    if (!in.digits(1, 18, year)) return refuse_at(in);
    if (Cursor::is_digit(in.peek())) return refuse("input is out of range");
    if (negative_year) year = -year;
  } else if (!in.digits(1, 4, year)) {
    return refuse_at(in);
  }
  const auto field = [&](char separator, std::int64_t& value) {
    in.skip_white_space();
    if (!in.literal(separator)) return false;
    in.skip_white_space();
    return in.digits(1, 2, value) != 0;
  };
  if (!field('-', month) || !field('-', day)) return refuse_at(in);
  if (!(in.literal('T') || in.literal('t') || in.literal(' '))) return refuse_at(in);
  in.skip_white_space();
  if (!in.digits(1, 2, hour) || !field(':', minute) || !field(':', second)) return refuse_at(in);

  std::uint32_t nanos = 0;
  if (in.literal('.')) {
    std::size_t count = 0;
    std::uint32_t scale = 100'000'000;
    while (Cursor::is_digit(in.peek())) {
      std::int64_t digit = 0;
      in.digits(1, 1, digit);
      // Digits past nanoseconds are read and carry no representable precision.
      if (count < 9) nanos += static_cast<std::uint32_t>(digit) * scale;
      scale /= 10;
      ++count;
    }
    if (count == 0) return refuse_at(in);
  }

  in.skip_white_space();
  std::int64_t offset_seconds = 0;
  if (in.literal('Z') || in.literal('z') || in.literal_ascii_ci("UTC")) {
    // UTC
  } else {
    int sign = 0;
    if (in.literal('+')) sign = 1;
    else if (in.literal('-') || in.literal("\u2212")) sign = -1;
    else if (in.at_end()) return refuse("input is not enough for a unique date and time");
    else return refuse("input contains invalid characters");
    std::int64_t offset_hours = 0, offset_minutes = 0;
    if (!in.digits(2, 2, offset_hours)) return refuse_at(in);
    // Any run of colons and whitespace may separate hours and minutes.
    for (std::size_t before = std::string_view::npos; before != in.position();) {
      before = in.position();
      in.skip_white_space();
      while (in.literal(':')) {
      }
    }
    if (!in.digits(2, 2, offset_minutes)) return refuse_at(in);
    if (offset_minutes > 59 || offset_hours > 23) return refuse("input is out of range");
    offset_seconds = sign * (offset_hours * 3600 + offset_minutes * 60);
  }
  in.skip_white_space();
  if (!in.at_end()) return refuse("trailing input");

  if (year < -kMaxYear || year > kMaxYear) return refuse("input is out of range");
  if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, static_cast<unsigned>(month)) || hour > 23 ||
      minute > 59 || second > 60) {
    return refuse("no possible date and time matching input");
  }
  // A leap second (:60) is read as the first second after it, as Unix time
  // has no place for it.
  const std::int64_t local = days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) *
                                 kSecondsPerDay +
                             hour * 3600 + minute * 60 + second;
  // The offset or a leap second may carry the instant past the years the
  // reader takes; such an instant could be stored but never read back.
  const UtcDateTime utc{local - offset_seconds, nanos};
  const std::int64_t utc_year = civil_time_of(utc).year;
  if (utc_year < -kMaxYear || utc_year > kMaxYear) return refuse("input is out of range");
  return utc;
}

}  // namespace vantrell
