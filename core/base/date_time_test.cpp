#include "core/base/date_time.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

// 2024-05-01T08:30:00Z
constexpr std::int64_t kMay1 = 1'714'552'200;

TEST(Rfc3339, WritesFractionOnlyWhenNeededWithThreeSixOrNineDigits) {
  struct Case {
    UtcDateTime t;
    const char* text;
  };
  const Case cases[] = {
      {{kMay1, 0}, "2024-05-01T08:30:00Z"},
      {{kMay1, 120'000'000}, "2024-05-01T08:30:00.120Z"},
      {{kMay1, 1'000}, "2024-05-01T08:30:00.000001Z"},
      {{kMay1, 120'500'000}, "2024-05-01T08:30:00.120500Z"},
      {{kMay1, 1}, "2024-05-01T08:30:00.000000001Z"},
      {{kMay1, 999'999'999}, "2024-05-01T08:30:00.999999999Z"},
      {{0, 0}, "1970-01-01T00:00:00Z"},
      {{-1, 500'000'000}, "1969-12-31T23:59:59.500Z"},
      {{951'782'400, 0}, "2000-02-29T00:00:00Z"},
      {{253'402'300'799, 0}, "9999-12-31T23:59:59Z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_rfc3339(c.t), c.text);
    auto back = parse_rfc3339(c.text);
    ASSERT_TRUE(back.has_value()) << c.text << ": " << back.error().message;
    EXPECT_EQ(*back, c.t) << c.text;
  }
}

TEST(Rfc3339, ReadsOffsetsAndFractionsIntoUtc) {
  struct Case {
    const char* text;
    const char* utc;
  };
  const Case cases[] = {
      {"2024-05-01T16:30:00+08:00", "2024-05-01T08:30:00Z"},
      {"2024-05-01t08:30:00z", "2024-05-01T08:30:00Z"},
      {"2024-05-01T08:30:00-00:00", "2024-05-01T08:30:00Z"},
      {"2024-05-01T22:15:00-05:30", "2024-05-02T03:45:00Z"},       // next day
      {"2024-03-01T01:00:00+02:00", "2024-02-29T23:00:00Z"},       // previous day, leap year
      {"2023-12-31T23:30:00-01:00", "2024-01-01T00:30:00Z"},       // next year
      {"2024-05-01T08:30:00.1Z", "2024-05-01T08:30:00.100Z"},
      {"2024-05-01T08:30:00.12345Z", "2024-05-01T08:30:00.123450Z"},
      {"2024-05-01T08:30:00.12345678Z", "2024-05-01T08:30:00.123456780Z"},
      {"2024-05-01T08:30:00.000Z", "2024-05-01T08:30:00Z"},
      {"2024-05-01T08:30:00.1234567891Z", "2024-05-01T08:30:00.123456789Z"},  // finer digits dropped
      {"2016-12-31T23:59:60Z", "2017-01-01T00:00:00Z"},                      // leap second
  };
  for (const auto& c : cases) {
    auto t = parse_rfc3339(c.text);
    ASSERT_TRUE(t.has_value()) << c.text << ": " << t.error().message;
    EXPECT_EQ(format_rfc3339(*t), c.utc) << c.text;
  }
}

TEST(Rfc3339, RefusesMalformedTexts) {
  const char* bad[] = {
      "",
      "2024-05-01",
      "2024-05-01T08:30:00",          // no zone
      "2024-05-01 08:30:00Z",         // space instead of T
      "2024-5-01T08:30:00Z",
      "2024-05-01T8:30:00Z",
      "2024-13-01T08:30:00Z",
      "2024-00-01T08:30:00Z",
      "2023-02-29T08:30:00Z",         // not a leap year
      "2024-04-31T08:30:00Z",
      "2024-05-01T24:00:00Z",
      "2024-05-01T08:60:00Z",
      "2024-05-01T08:30:61Z",
      "2024-05-01T08:30:00.Z",
      "2024-05-01T08:30:00+0800",
      "2024-05-01T08:30:00+08",
      "2024-05-01T08:30:00+24:00",
      "2024-05-01T08:30:00+08:60",
      "2024-05-01T08:30:00Zx",
      " 2024-05-01T08:30:00Z",
      "2024-05-01T08:30:00Z ",
      "+2024-05-01T08:30:00Z",
      "２０２４-05-01T08:30:00Z",
  };
  for (const char* text : bad) {
    auto t = parse_rfc3339(text);
    ASSERT_FALSE(t.has_value()) << text;
    EXPECT_TRUE(t.error().message.starts_with("invalid RFC 3339 date-time: ")) << t.error().message;
  }
}

TEST(UtcDateTime, ConvertsMillisecondsFlooringBeforeTheEpoch) {
  EXPECT_EQ(UtcDateTime::from_unix_ms(1'500), (UtcDateTime{1, 500'000'000}));
  EXPECT_EQ(UtcDateTime::from_unix_ms(-1), (UtcDateTime{-1, 999'000'000}));
  EXPECT_EQ((UtcDateTime{-1, 999'999'999}).unix_ms(), -1);
  EXPECT_EQ((UtcDateTime{kMay1, 120'999'999}).unix_ms(), kMay1 * 1000 + 120);
}

}  // namespace
}  // namespace vantrell
