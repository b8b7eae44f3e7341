#pragma once

#include <cstdint>
#include <optional>

#include "core/image/rgba_image.h"
#include "ui/content/content_element.h"
#include "ui/framework/encoded_image.h"

// Ready-to-draw rasters of still pictures, at most 1,024 x 640 pixels.
// Identical rasters (same pixels, same size) are shared by the whole process,
// so that windows hold one copy.
namespace vantrell::ui {

struct DisplayRaster {
  SharedEncodedImage key;  // the raster key's bytes; its id names the raster in caches
  SharedImage render;      // the pixels (one frame, a fresh image id)
  float width = 0;
  float height = 0;
};

std::optional<DisplayRaster> make_display_raster(const image::RgbaImage& picture, float display_width,
                                                 float display_height, std::uint32_t requested_height);
// Live entries of the process's registry (for tests and diagnostics).
std::size_t display_raster_registry_size();

}  // namespace vantrell::ui
