#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QImage>

#include "core/base/clock.h"
#include "ui/framework/encoded_image.h"

namespace vantrell::ui {

class AssetSource;

// An image decoded by the program's own decoders: 8-bit RGBA rows with
// straight alpha. `id` identifies the pixels (same id, same pixels).
struct DecodedImage {
  uint64_t id = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgba;
};

// Decoded assets, rasterised SVG masks and image conversions for painting.
// Assets that fail to load are remembered as failed.
class ImageCache {
 public:
  ImageCache();
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // A raster asset (PNG, JPEG, GIF first frame...). Null image on failure.
  QImage asset_image(const AssetSource* source, const std::string& path);
  // The coverage of an SVG asset at `width` x `height` device pixels; null
  // for an unknown or unreadable asset.
  QImage svg_mask(const AssetSource* source, const std::string& path, int width, int height);
  // The painter's form of a decoded image (shares the pixels).
  QImage decoded(const std::shared_ptr<const DecodedImage>& image);
  // The frame of an encoded picture shown at `now`: animations start when
  // first asked for and loop. Null while it cannot be decoded (a failure is
  // remembered until the id is dropped). `animated` tells whether later
  // frames will differ.
  QImage encoded(const std::shared_ptr<const EncodedImage>& image, SteadyTime now, bool* animated = nullptr);
  // Whether the decoded pixels of an id are held (decoded or encoded source).
  bool holds(uint64_t id) const;
  // Drops what the last two frames did not use (asset decodes stay).
  void finish_frame();
  void drop_image(uint64_t id);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vantrell::ui
