#include "core/earlier_edition/document_time.h"

#include <gtest/gtest.h>

#include <string>

#include "core/earlier_edition/test_support.h"

namespace vantrell {
namespace {

using testing::instant;
using testing::zone;

struct TimeCase {
  const char* zone;
  const char* text;
  const char* expected;  // RFC 3339 instant, or the error message
  bool ok;
};

class DocumentTimeTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(DocumentTimeTest, ReadsZonedAndLocalForms) {
  const TimeCase& c = GetParam();
  auto parsed = parse_document_time(json::Value(c.text), zone(c.zone));
  if (c.ok) {
    ASSERT_TRUE(parsed.has_value()) << c.text << ": " << parsed.error().message;
    EXPECT_EQ(*parsed, instant(c.expected)) << c.text;
  } else {
    ASSERT_FALSE(parsed.has_value()) << c.text;
    EXPECT_EQ(parsed.error().message, c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, DocumentTimeTest,
    ::testing::Values(
        // Zoned texts are instants whatever the zone.
        TimeCase{"America/New_York", "2024-05-23T13:25:27.1234567+08:00", "2024-05-23T05:25:27.1234567Z", true},
        TimeCase{"America/New_York", "2024-05-23 05:25:27Z", "2024-05-23T05:25:27Z", true},
        TimeCase{"America/New_York", "2024-05-23t05:25:27-01:30", "2024-05-23T06:55:27Z", true},
        TimeCase{"America/New_York", "2024-05-23T05:25:27.1234567891234+00:00", "2024-05-23T05:25:27.123456789Z",
                 true},
        // Wall-clock times are local.
        TimeCase{"America/New_York", "2024-03-10 12:00:00", "2024-03-10T16:00:00Z", true},
        TimeCase{"America/New_York", "2024-01-10T12:00:00.5", "2024-01-10T17:00:00.5Z", true},
        TimeCase{"Asia/Shanghai", "2024-05-23T13:25:27.1234567", "2024-05-23T05:25:27.1234567Z", true},
        // Skipped and repeated hours.
        TimeCase{"America/New_York", "2024-03-10T02:30:00", "C# 本地日期无法转换：2024-03-10T02:30:00。", false},
        TimeCase{"America/New_York", "2024-11-03 01:30:00", "C# 本地日期有夏令时歧义：2024-11-03 01:30:00。", false},
        TimeCase{"America/New_York", "2024-11-03 02:00:00", "2024-11-03T07:00:00Z", true},
        TimeCase{"America/New_York", "2024-11-03 00:59:59", "2024-11-03T04:59:59Z", true},
        TimeCase{"Asia/Shanghai", "1988-04-17 02:30:00", "C# 本地日期无法转换：1988-04-17 02:30:00。", false},
        TimeCase{"Asia/Shanghai", "1988-09-11T01:30:00", "C# 本地日期有夏令时歧义：1988-09-11T01:30:00。", false},
        TimeCase{"Asia/Shanghai", "1988-07-01 12:00:00", "1988-07-01T03:00:00Z", true},
        // Nothing else, and the text is not trimmed.
        TimeCase{"UTC", " 2024-05-23T05:25:27Z", "C# 日期无效： 2024-05-23T05:25:27Z。", false},
        TimeCase{"UTC", "2024-05-23", "C# 日期无效：2024-05-23。", false},
        TimeCase{"UTC", "2024-02-30 00:00:00", "C# 日期无效：2024-02-30 00:00:00。", false},
        TimeCase{"UTC", "2024-05-23T05:25:27+0800", "C# 日期无效：2024-05-23T05:25:27+0800。", false},
        TimeCase{"UTC", "2024-05-23T05:25:27.", "C# 日期无效：2024-05-23T05:25:27.。", false},
        TimeCase{"UTC", "2024-05-23  05:25:27", "C# 日期无效：2024-05-23  05:25:27。", false},
        TimeCase{"UTC", "", "C# 日期无效：。", false}));

TEST(DocumentTime, RefusesValuesThatAreNotTexts) {
  for (const json::Value& value : {json::Value(), json::Value(1700000000), json::Value(json::Object{})}) {
    auto parsed = parse_document_time(value);
    ASSERT_FALSE(parsed.has_value());
    EXPECT_EQ(parsed.error().message, "C# 日期必须是 ISO 字符串。");
  }
}

TEST(DocumentTime, MachineZoneReadsWallClockTimes) {
  // Whatever the machine's zone, a wall-clock time of a quiet summer day reads.
  EXPECT_TRUE(parse_document_time(json::Value("2023-07-01 12:00:00")).has_value());
}

TEST(DocumentTime, UnknownZoneNameIsAnError) {
  EXPECT_FALSE(DocumentTimeZone::named("Nowhere/Special").has_value());
}

TEST(DocumentTime, WritesUtcWithTheShortestExactFraction) {
  EXPECT_EQ(format_document_time(instant("2024-05-23T05:25:27Z")), "2024-05-23T05:25:27+00:00");
  EXPECT_EQ(format_document_time(instant("2024-05-23T05:25:27.120Z")), "2024-05-23T05:25:27.120+00:00");
  EXPECT_EQ(format_document_time(instant("2024-05-23T05:25:27.123456Z")), "2024-05-23T05:25:27.123456+00:00");
  EXPECT_EQ(format_document_time(instant("2024-05-23T05:25:27.1234567Z")), "2024-05-23T05:25:27.123456700+00:00");
  const UtcDateTime written = instant("1999-12-31T23:59:59.5Z");
  EXPECT_EQ(parse_document_time(json::Value(format_document_time(written))).value(), written);
}

}  // namespace
}  // namespace vantrell
