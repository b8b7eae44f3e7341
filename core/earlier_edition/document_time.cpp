#include "core/earlier_edition/document_time.h"

#include <date/tz.h>

#include <chrono>
#include <cstdint>
#include <optional>

namespace vantrell {
namespace {

struct WallClock {
  date::year_month_day day;
  std::chrono::seconds time_of_day{0};  // a leap second 60 runs into the next second
  std::uint32_t nanos = 0;
};

class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool at_end() const { return pos_ == text_.size(); }
  char peek() const { return at_end() ? '\0' : text_[pos_]; }
  bool literal(char c) {
    if (peek() != c || at_end()) return false;
    ++pos_;
    return true;
  }
  bool one_of(std::string_view choices) {
    if (at_end() || choices.find(peek()) == std::string_view::npos) return false;
    ++pos_;
    return true;
  }
  // Exactly `count` decimal digits.
  std::optional<int> digits(int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
      if (at_end() || peek() < '0' || peek() > '9') return std::nullopt;
      value = value * 10 + (text_[pos_++] - '0');
    }
    return value;
  }
  // "." and at least one digit; digits past the ninth are dropped.
  std::optional<std::uint32_t> fraction() {
    if (!literal('.')) return 0u;
    std::uint32_t nanos = 0;
    int taken = 0;
    while (!at_end() && peek() >= '0' && peek() <= '9') {
      if (taken < 9) {
        nanos = nanos * 10 + static_cast<std::uint32_t>(text_[pos_] - '0');
        ++taken;
      }
      ++pos_;
    }
    if (taken == 0) return std::nullopt;
    for (; taken < 9; ++taken) nanos *= 10;
    return nanos;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// "YYYY-MM-DD", a separator from `separators`, "HH:MM:SS" and an optional
// fraction.
std::optional<WallClock> read_wall_clock(Cursor& in, std::string_view separators) {
  auto year = in.digits(4);
  if (!year || !in.literal('-')) return std::nullopt;
  auto month = in.digits(2);
  if (!month || !in.literal('-')) return std::nullopt;
  auto day = in.digits(2);
  if (!day || !in.one_of(separators)) return std::nullopt;
  auto hour = in.digits(2);
  if (!hour || !in.literal(':')) return std::nullopt;
  auto minute = in.digits(2);
  if (!minute || !in.literal(':')) return std::nullopt;
  auto second = in.digits(2);
  if (!second) return std::nullopt;
  auto nanos = in.fraction();
  if (!nanos) return std::nullopt;

  WallClock clock;
  clock.day = date::year(*year) / date::month(static_cast<unsigned>(*month)) / date::day(static_cast<unsigned>(*day));
  if (!clock.day.ok() || *hour > 23 || *minute > 59 || *second > 60) return std::nullopt;
  clock.time_of_day = std::chrono::hours(*hour) + std::chrono::minutes(*minute) + std::chrono::seconds(*second);
  clock.nanos = *nanos;
  return clock;
}

// "Z", "z" or a signed "HH:MM", as seconds east of UTC.
std::optional<std::chrono::seconds> read_offset(Cursor& in) {
  if (in.one_of("Zz")) return std::chrono::seconds(0);
  const bool negative = in.peek() == '-';
  if (!in.one_of("+-")) return std::nullopt;
  auto hours = in.digits(2);
  if (!hours || !in.literal(':')) return std::nullopt;
  auto minutes = in.digits(2);
  if (!minutes || *hours > 23 || *minutes > 59) return std::nullopt;
  std::chrono::seconds offset = std::chrono::hours(*hours) + std::chrono::minutes(*minutes);
  return negative ? -offset : offset;
}

UtcDateTime instant_of(std::chrono::seconds unix_seconds, std::uint32_t nanos) {
  return UtcDateTime{unix_seconds.count(), nanos};
}

std::optional<UtcDateTime> read_zoned(std::string_view text) {
  Cursor in(text);
  auto clock = read_wall_clock(in, "Tt ");
  if (!clock) return std::nullopt;
  auto offset = read_offset(in);
  if (!offset || !in.at_end()) return std::nullopt;
  const auto local = date::sys_days(clock->day).time_since_epoch() + clock->time_of_day;
  return instant_of(local - *offset, clock->nanos);
}

std::optional<WallClock> read_local(std::string_view text, char separator) {
  Cursor in(text);
  auto clock = read_wall_clock(in, std::string_view(&separator, 1));
  if (!clock || !in.at_end()) return std::nullopt;
  return clock;
}

const date::time_zone* machine_zone() {
  try {
    return date::current_zone();
  } catch (...) {
  }
  try {
    return date::locate_zone("Etc/UTC");
  } catch (...) {
  }
  return nullptr;
}

Error local_error(std::string_view what, std::string_view text) {
  return Error::other(std::string(what) + std::string(text) + "。");
}

Result<UtcDateTime> from_local(const WallClock& clock, std::string_view text, const DocumentTimeZone& zone) {
  const date::local_seconds local{date::local_days(clock.day).time_since_epoch() + clock.time_of_day};
  const date::time_zone* rules = zone.rules();
  if (rules == nullptr) return instant_of(local.time_since_epoch(), clock.nanos);
  date::local_info info;
  try {
    info = rules->get_info(local);
  } catch (...) {
    return fail(local_error("C# 本地日期无法转换：", text));
  }
  switch (info.result) {
    case date::local_info::unique:
      return instant_of(local.time_since_epoch() - info.first.offset, clock.nanos);
    case date::local_info::ambiguous:
      return fail(local_error("C# 本地日期有夏令时歧义：", text));
    default:
      return fail(local_error("C# 本地日期无法转换：", text));
  }
}

constexpr std::int64_t kFirstWritableSecond = -62'167'219'200;  // 0000-01-01T00:00:00Z
constexpr std::int64_t kLastWritableSecond = 253'402'300'799;   // 9999-12-31T23:59:59Z

}  // namespace

Result<DocumentTimeZone> DocumentTimeZone::named(std::string_view iana_name) {
  try {
    return DocumentTimeZone(date::locate_zone(iana_name));
  } catch (...) {
    return fail(Error::other("unknown time zone: " + std::string(iana_name)));
  }
}

const date::time_zone* DocumentTimeZone::rules() const { return zone_ != nullptr ? zone_ : machine_zone(); }

Result<UtcDateTime> parse_document_time_text(std::string_view text, const DocumentTimeZone& zone) {
  if (auto instant = read_zoned(text)) return *instant;
  for (char separator : {'T', ' '}) {
    if (auto clock = read_local(text, separator)) return from_local(*clock, text, zone);
  }
  return fail(local_error("C# 日期无效：", text));
}

Result<UtcDateTime> parse_document_time(const json::Value& value, const DocumentTimeZone& zone) {
  const std::string* text = value.as_string();
  if (text == nullptr) return fail(Error::other("C# 日期必须是 ISO 字符串。"));
  return parse_document_time_text(*text, zone);
}

std::string format_document_time(UtcDateTime instant) {
  std::string text = format_rfc3339(instant);
  text.pop_back();  // the "Z"
  text += "+00:00";
  return text;
}

bool document_time_in_range(UtcDateTime instant) {
  return instant.unix_seconds >= kFirstWritableSecond && instant.unix_seconds <= kLastWritableSecond;
}

}  // namespace vantrell
