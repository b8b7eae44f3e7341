#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/image/rgba_image.h"
#include "ui/content/content_element.h"

// Pictures ready for a row: the encoded bytes, an optional decoded raster
// for the row's height, and the logical size (the source picture's pixels).
namespace vantrell::ui {

// Rows show pictures at most this wide and high.
inline constexpr std::uint32_t kDisplayMaxWidth = 1024;
inline constexpr std::uint32_t kDisplayMaxHeight = 640;

struct EncodedImage {
  image::ImageFormat format = image::ImageFormat::Png;
  std::vector<std::uint8_t> bytes;
};

struct DisplayImage {
  std::shared_ptr<const EncodedImage> encoded;
  SharedImage raster;
  float logical_width = 0;
  float logical_height = 0;
};

// Named pictures of one row's content ("history-primary-image").
using ContentImageSlots = std::map<std::string, std::optional<DisplayImage>>;

// The requested height clamped to 1..640 (0 becomes 1).
std::uint32_t clamp_target_height(std::uint32_t height);

// Scales `decoded` to fit 1,024 x the target height without enlarging and
// gives it an id derived from its pixels; nothing for an empty picture.
SharedImage display_raster_for_height(const image::RgbaImage& decoded, std::uint32_t target_height);

// Adds the raster for a PNG picture that has none; otherwise unchanged.
DisplayImage display_image_for_height(DisplayImage image, std::uint32_t target_height);

// What a picture costs in a content allowance: its encoded bytes, 64, and
// twice its raster.
std::uint64_t display_image_cost(const DisplayImage& image);

// Keeps the pictures, in name order, that still fit `allowance`; the others
// are emptied.
void fit_image_slots_to_budget(ContentImageSlots& slots, std::uint64_t allowance);

}  // namespace vantrell::ui
