#include "ui/content/display_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "core/base/blake3.h"
#include "ui/content/display_image.h"
#include "ui/content/image_scaling.h"

namespace vantrell::ui {
namespace {

constexpr std::size_t kSweepAbove = 511;
constexpr std::string_view kRasterTag = "vantrell-display-raster-v1";

struct RasterRegistry {
  std::mutex mutex;
  std::unordered_map<std::uint64_t, std::weak_ptr<const DecodedImage>> rasters;
};
RasterRegistry& raster_registry() {
  static RasterRegistry registry;
  return registry;
}

void append_le32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::optional<DisplayRaster> make_display_raster(const image::RgbaImage& picture, float display_width,
                                                 float display_height, std::uint32_t requested_height) {
  if (picture.empty()) return std::nullopt;
  FitSize fit = fit_within(picture.width, picture.height, kDisplayMaxWidth, clamp_target_height(requested_height));
  if (fit.width == 0 || fit.height == 0) return std::nullopt;
  image::RgbaImage scaled = scale_area_average(picture, fit.width, fit.height);
  if (scaled.empty()) return std::nullopt;
  auto digest = blake3(scaled.pixels);
  std::string key(kRasterTag);
  key.push_back('\0');
  append_le32(key, scaled.width);
  append_le32(key, scaled.height);
  key.append(reinterpret_cast<const char*>(digest.data()), digest.size());
  const std::uint64_t hash = std::hash<std::string>{}(key);
  auto key_image = std::make_shared<EncodedImage>();
  key_image->format = EncodedFormat::Png;
  key_image->bytes.assign(key.begin(), key.end());
  key_image->id = hash;

  auto& registry = raster_registry();
  std::lock_guard lock(registry.mutex);
  if (auto it = registry.rasters.find(hash); it != registry.rasters.end()) {
    if (auto shared = it->second.lock()) return DisplayRaster{key_image, shared, display_width, display_height};
  }
  if (registry.rasters.size() > kSweepAbove) {
    std::erase_if(registry.rasters, [](const auto& entry) { return entry.second.expired(); });
  }
  // The framework paints RGBA rows; the pixels stay in that order.
  auto render = std::make_shared<DecodedImage>();
  render->id = next_image_id();
  render->width = scaled.width;
  render->height = scaled.height;
  render->rgba = std::move(scaled.pixels);
  registry.rasters[hash] = render;
  return DisplayRaster{key_image, std::move(render), display_width, display_height};
}

std::size_t display_raster_registry_size() {
  std::lock_guard lock(raster_registry().mutex);
  return raster_registry().rasters.size();
}

}  // namespace vantrell::ui
