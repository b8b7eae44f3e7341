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

TEST(Rfc3339, ReadsTheRelaxedFormsOfStoredDocuments) {
  const char* same_instant[] = {
      "2024-05-01T08:00:00+08:00", "2024-05-01 00:00:00Z", "2024-05-01t00:00:00 utc",
      "2024-5-1T0:0:0Z",           " 2024 - 05 - 01T 00 : 00 : 00 Z ", "2024-05-01T08:00:00+08 : :00",
      "2024-05-01T08:00:00+0800",  "2024-04-30T23:00:00\u221201:00", "2024-05-01T00:00:00\u3000Z",
  };
  for (const char* text : same_instant) {
    auto t = parse_rfc3339(text);
    ASSERT_TRUE(t.has_value()) << text << ": " << t.error().message;
    EXPECT_EQ(format_rfc3339(*t), "2024-05-01T00:00:00Z") << text;
  }
  auto signed_year = parse_rfc3339("+2024-05-01T00:00:00Z");
  ASSERT_TRUE(signed_year.has_value());
  EXPECT_EQ(format_rfc3339(*signed_year), "2024-05-01T00:00:00Z");
  auto fraction = parse_rfc3339("2024-05-01T00:00:00.123456789999Z");
  ASSERT_TRUE(fraction.has_value());
  EXPECT_EQ(fraction->nanos, 123'456'789u);
}

TEST(Rfc3339, RefusesMalformedTexts) {
  struct Case {
    const char* text;
    const char* reason;
  };
  const Case bad[] = {
      {"", "premature end of input"},
      {"2024-05-01", "premature end of input"},
      {"2024-05-01T08:30:00", "input is not enough for a unique date and time"},  // no zone
      {"2024-05-01T08:30Z", "input contains invalid characters"},                // no seconds
      {"2024-05-01 T08:30:00Z", "input contains invalid characters"},  // white space before the separator
      {"2024-05-01T08:30:00 .5Z", "input contains invalid characters"},
      {"2024-13-01T08:30:00Z", "no possible date and time matching input"},
      {"2024-00-01T08:30:00Z", "no possible date and time matching input"},
      {"2023-02-29T08:30:00Z", "no possible date and time matching input"},  // not a leap year
      {"2024-04-31T08:30:00Z", "no possible date and time matching input"},
      {"2024-05-01T24:00:00Z", "no possible date and time matching input"},
      {"2024-05-01T08:60:00Z", "no possible date and time matching input"},
      {"2024-05-01T08:30:61Z", "no possible date and time matching input"},
      {"2024-05-01T08:30:00.Z", "input contains invalid characters"},
      {"2024-05-01T08:30:00+08", "premature end of input"},
      {"2024-05-01T08:30:00+8:00", "input contains invalid characters"},
      {"2024-05-01T08:30:00+24:00", "input is out of range"},
      {"2024-05-01T08:30:00+08:60", "input is out of range"},
      {"2024-05-01T08:30:00Zx", "trailing input"},
      {"20245-05-01T08:30:00Z", "input contains invalid characters"},
      {"\xef\xbc\x92\xef\xbc\x90\xef\xbc\x92\xef\xbc\x94-05-01T08:30:00Z", "input contains invalid characters"},
  };
  for (const auto& c : bad) {
    auto t = parse_rfc3339(c.text);
    ASSERT_FALSE(t.has_value()) << c.text;
    EXPECT_EQ(t.error().message, std::string("invalid RFC 3339 date-time: ") + c.reason) << c.text;
  }
}

TEST(Rfc3339, WritesEveryAcceptedYearSoThatItReadsBack) {
  struct Case {
    const char* text;
    const char* written;
  };
  const Case cases[] = {
      {"+10000-01-01T00:00:00Z", "+10000-01-01T00:00:00Z"},
      {"+9999999-12-31T23:59:59Z", "+9999999-12-31T23:59:59Z"},
      {"9999-12-31T23:30:00-01:00", "+10000-01-01T00:30:00Z"},
      {"-1-01-01T00:00:00Z", "-0001-01-01T00:00:00Z"},
      {"-10000-06-01T00:00:00Z", "-10000-06-01T00:00:00Z"},
      {"0-01-01T00:00:00Z", "0000-01-01T00:00:00Z"},
  };
  for (const auto& c : cases) {
    auto t = parse_rfc3339(c.text);
    ASSERT_TRUE(t.has_value()) << c.text << ": " << t.error().message;
    const std::string written = format_rfc3339(*t);
    EXPECT_EQ(written, c.written) << c.text;
    auto back = parse_rfc3339(written);
    ASSERT_TRUE(back.has_value()) << written << ": " << back.error().message;
    EXPECT_EQ(*back, *t) << written;
  }
  // An offset or a leap second past the widest year is refused where it is
  // read, not written in a form nothing reads.
  for (const char* text : {"+9999999-12-31T23:59:59-01:00", "+9999999-12-31T23:59:60Z", "-9999999-01-01T00:00:00+01:00"}) {
    auto t = parse_rfc3339(text);
    ASSERT_FALSE(t.has_value()) << text;
    EXPECT_EQ(t.error().message, "invalid RFC 3339 date-time: input is out of range") << text;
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
