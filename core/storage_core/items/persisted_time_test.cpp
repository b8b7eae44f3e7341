#include "core/storage_core/items/persisted_time.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

TEST(PersistedTime, OnlyTheCanonicalTextIsAccepted) {
  constexpr std::string_view kCanonical = "2024-05-01T10:20:30.123000000Z";
  auto parsed = parse_persisted_time(kCanonical);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(*format_persisted_time(*parsed), kCanonical);

  for (std::string_view text : {"2024-05-01T10:20:30.123Z", "2024-05-01T10:20:30.123000000z",
                                "2024-05-01T12:20:30.123000000+02:00", "2024-05-01 10:20:30.123000000Z"}) {
    EXPECT_EQ(parse_persisted_time(text).error().message, kPersistedTimeNotCanonicalMessage) << text;
  }
  // Not RFC 3339 at all, however leniently other readers take them.
  for (std::string_view text :
       {"2024-13-01T10:20:30.000000000Z", "2024-05-01T10:20:30.123000000 UTC", "2024-05-01T10:20:30.123000000UTC",
        "2024-5-01T10:20:30.123000000Z", "2024-05-01T10:20:30.123000000\u221202:00", "2024-05-01T10:20:30.Z",
        "2024-05-01T10:20:30.123000000+0200", " 2024-05-01T10:20:30.123000000Z", "2024-05-01T10:20:30.123000000Z ",
        "", "yesterday"}) {
    EXPECT_EQ(parse_persisted_time(text).error().message, kPersistedTimeInvalidMessage) << text;
  }
  EXPECT_EQ(parse_persisted_time("9999-12-31T23:00:00.000000000-02:00").error().message, kPersistedTimeRangeMessage);
}

TEST(PersistedTime, YearsBeyondFourDigitsCannotBeWritten) {
  const UtcDateTime year_10000{253'402'300'800, 0};  // 10000-01-01T00:00:00Z
  EXPECT_EQ(format_persisted_time(year_10000).error().message, kPersistedTimeRangeMessage);
  EXPECT_EQ(*format_persisted_time(UtcDateTime{year_10000.unix_seconds - 1, 5}), "9999-12-31T23:59:59.000000005Z");
  EXPECT_EQ(format_persisted_time(UtcDateTime{-62'167'219'201, 0}).error().message, kPersistedTimeRangeMessage);  // year -1
}

}  // namespace
}  // namespace vantrell
