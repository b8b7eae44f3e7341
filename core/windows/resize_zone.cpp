#include "core/windows/resize_zone.h"

#include <algorithm>

namespace vantrell {

std::int64_t resize_zone_hit_test(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                  std::int32_t border) {
  constexpr std::int64_t kClient = 1;
  if (width <= 0 || height <= 0) return kClient;
  if (x < 0 || y < 0 || x >= width || y >= height) return kClient;
  const std::int32_t b = std::min({std::max(border, 1), width / 2, height / 2});
  const bool left = x < b;
  const bool right = x >= width - b;
  const bool top = y < b;
  const bool bottom = y >= height - b;
  if (top && left) return 13;
  if (top && right) return 14;
  if (bottom && left) return 16;
  if (bottom && right) return 17;
  if (left) return 10;
  if (right) return 11;
  if (top) return 12;
  if (bottom) return 15;
  return kClient;
}

}  // namespace vantrell
