#include "core/store/persisted_time.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

TEST(PersistedTime, UsageLastUseTime) {
  EXPECT_EQ(usage_last_use_time(0, 0), std::nullopt);
  EXPECT_EQ(usage_last_use_time(0, 3), (UtcDateTime{0, 0}));
  EXPECT_EQ(usage_last_use_time(-1, 1), (UtcDateTime{-1, 999'000'000}));
  EXPECT_EQ(usage_last_use_time(INT64_MAX, 1), std::nullopt);
}

}  // namespace
}  // namespace vantrell
