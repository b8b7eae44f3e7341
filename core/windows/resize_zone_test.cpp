#include "core/windows/resize_zone.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

TEST(ResizeZoneHitTest, NamesTheBandsCornersAndClient) {
  struct Case {
    std::int32_t x, y, w, h, border;
    std::int64_t zone;
  };
  const Case cases[] = {
      {0, 0, 100, 80, 8, 13},    {99, 0, 100, 80, 8, 14},   {0, 79, 100, 80, 8, 16},  {99, 79, 100, 80, 8, 17},
      {7, 40, 100, 80, 8, 10},   {8, 40, 100, 80, 8, 1},    {92, 40, 100, 80, 8, 11}, {91, 40, 100, 80, 8, 1},
      {50, 7, 100, 80, 8, 12},   {50, 72, 100, 80, 8, 15},  {50, 40, 100, 80, 8, 1},
      // Outside the client area and an empty client area: client.
      {-1, 40, 100, 80, 8, 1},   {100, 40, 100, 80, 8, 1},  {0, 0, 0, 80, 8, 1},      {0, 0, 100, 0, 8, 1},
      // A border below 1 counts as 1.
      {0, 40, 100, 80, 0, 10},   {1, 40, 100, 80, -5, 1},
      // A window 4 pixels wide has a border of at most 2.
      {1, 40, 4, 80, 8, 10},     {2, 40, 4, 80, 8, 11},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resize_zone_hit_test(c.x, c.y, c.w, c.h, c.border), c.zone)
        << c.x << "," << c.y << " in " << c.w << "x" << c.h << " border " << c.border;
  }
}

}  // namespace
}  // namespace vantrell
