#include "core/store/document_timestamp.h"

#include <fmt/format.h>

#include "core/base/date_time.h"

namespace vantrell {

namespace {

class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  // Exactly `count` decimal digits.
  bool digits(int count, int& out) {
    out = 0;
    for (int i = 0; i < count; ++i) {
      if (pos_ >= text_.size() || text_[pos_] < '0' || text_[pos_] > '9') return false;
      out = out * 10 + (text_[pos_++] - '0');
    }
    return true;
  }
  bool take(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool at_end() const { return pos_ == text_.size(); }
  char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  bool is_digit() const { return peek() >= '0' && peek() <= '9'; }
  void advance() { ++pos_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

unsigned days_in_month(int year, int month) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

Result<std::int64_t> parse_timestamp_ms(std::string_view text) {
  const auto refuse = [&] { return fail(Error::other(fmt::format("invalid RFC 3339 date-time: {}", text))); };
  Cursor cursor(text);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!cursor.digits(4, year) || !cursor.take('-') || !cursor.digits(2, month) || !cursor.take('-') ||
      !cursor.digits(2, day)) {
    return refuse();
  }
  if (!cursor.take('T') && !cursor.take('t') && !cursor.take(' ')) return refuse();
  if (!cursor.digits(2, hour) || !cursor.take(':') || !cursor.digits(2, minute) || !cursor.take(':') ||
      !cursor.digits(2, second)) {
    return refuse();
  }
  int millis = 0;
  if (cursor.take('.')) {
    if (!cursor.is_digit()) return refuse();
    int place = 100;
    while (cursor.is_digit()) {
      millis += (cursor.peek() - '0') * place;
      place /= 10;
      cursor.advance();
    }
  }
  int offset_minutes = 0;
  if (!cursor.take('Z') && !cursor.take('z')) {
    int sign = 0;
    if (cursor.take('+')) {
      sign = 1;
    } else if (cursor.take('-')) {
      sign = -1;
    } else {
      return refuse();
    }
    int offset_hour = 0, offset_minute = 0;
    if (!cursor.digits(2, offset_hour) || !cursor.take(':') || !cursor.digits(2, offset_minute)) return refuse();
    if (offset_hour > 23 || offset_minute > 59) return refuse();
    offset_minutes = sign * (offset_hour * 60 + offset_minute);
  }
  if (!cursor.at_end()) return refuse();
  if (month < 1 || month > 12 || day < 1 || static_cast<unsigned>(day) > days_in_month(year, month) || hour > 23 ||
      minute > 59 || second > 60) {
    return refuse();
  }
  const std::int64_t days = days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  const std::int64_t seconds = days * kSecondsPerDay + hour * 3600 + minute * 60 + second - offset_minutes * 60;
  return seconds * 1000 + millis;
}

}  // namespace vantrell
