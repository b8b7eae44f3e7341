#pragma once

#include <cstdint>

namespace vantrell {

// The sizing zone of a client point for a window that draws its own frame:
// the hit-test code of the border band the point lies in (10 left, 11 right,
// 12 top, 13 top-left, 14 top-right, 15 bottom, 16 bottom-left,
// 17 bottom-right), else 1 (client). The border is raised to 1, then cut to
// half the width and half the height; points outside the client area and an
// empty client area give 1.
std::int64_t resize_zone_hit_test(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                  std::int32_t border);

}  // namespace vantrell
