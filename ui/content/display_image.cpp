#include "ui/content/display_image.h"

#include <algorithm>
#include <cstring>

#include "core/base/blake3.h"
#include "core/image/image_decode.h"
#include "ui/content/image_scaling.h"

namespace vantrell::ui {

std::uint32_t clamp_target_height(std::uint32_t height) { return std::clamp<std::uint32_t>(height, 1, kDisplayMaxHeight); }

SharedImage display_raster_for_height(const image::RgbaImage& decoded, std::uint32_t target_height) {
  if (decoded.empty()) return nullptr;
  auto fit = fit_within(decoded.width, decoded.height, kDisplayMaxWidth, clamp_target_height(target_height));
  image::RgbaImage scaled = scale_area_average(decoded, fit.width, fit.height);
  auto raster = std::make_shared<DecodedImage>();
  raster->width = scaled.width;
  raster->height = scaled.height;
  raster->rgba = std::move(scaled.pixels);
  auto digest = blake3(raster->rgba);
  std::memcpy(&raster->id, digest.data(), sizeof(raster->id));
  return raster;
}

DisplayImage display_image_for_height(DisplayImage image, std::uint32_t target_height) {
  if (image.raster || !image.encoded || image.encoded->format != image::ImageFormat::Png) return image;
  image::DecodeLimits limits;
  limits.max_pixels = std::uint64_t{kDisplayMaxWidth} * kDisplayMaxHeight;
  limits.max_bytes = 8'388'608;
  auto decoded = image::decode_png(image.encoded->bytes, limits);
  if (!decoded) return image;
  if (auto raster = display_raster_for_height(*decoded, target_height)) image.raster = std::move(raster);
  return image;
}

std::uint64_t display_image_cost(const DisplayImage& image) {
  std::uint64_t cost = image.encoded ? image.encoded->bytes.size() : 0;
  cost = saturating_add(cost, 64);
  if (image.raster) cost = saturating_add(cost, saturating_add(image.raster->rgba.size(), image.raster->rgba.size()));
  return cost;
}

void fit_image_slots_to_budget(ContentImageSlots& slots, std::uint64_t allowance) {
  for (auto& [name, image] : slots) {
    if (!image) continue;
    std::uint64_t cost = display_image_cost(*image);
    if (cost <= allowance) {
      allowance -= cost;
    } else {
      image.reset();
    }
  }
}

}  // namespace vantrell::ui
