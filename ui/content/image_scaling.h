#pragma once

#include <cstdint>

#include "core/image/rgba_image.h"

namespace vantrell::ui {

// The size that fits `max_width` x `max_height` keeping the aspect ratio,
// never enlarging; each side rounded and at least 1.
struct FitSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
FitSize fit_within(std::uint32_t width, std::uint32_t height, std::uint32_t max_width, std::uint32_t max_height);

// Resamples by area averaging: each new pixel is the mean of the source
// pixels it covers (partly covered ones by their share).
image::RgbaImage scale_area_average(const image::RgbaImage& source, std::uint32_t width, std::uint32_t height);

}  // namespace vantrell::ui
