#include "ui/content/encoded_still.h"

#include <mutex>
#include <unordered_map>

#include "core/image/image_decode.h"

namespace vantrell::ui {

SharedImage decoded_still(const SharedEncodedImage& image) {
  if (!image || image->format == EncodedFormat::Svg) return nullptr;
  static std::mutex mutex;
  static std::unordered_map<std::uint64_t, std::weak_ptr<const DecodedImage>> decoded;
  {
    std::lock_guard lock(mutex);
    if (auto it = decoded.find(image->id); it != decoded.end()) {
      if (auto alive = it->second.lock()) return alive;
    }
  }
  image::DecodeLimits limits;
  limits.max_bytes = 67'108'864;
  auto pixels = image::decode_image(image->bytes, limits);
  if (!pixels || pixels->empty()) return nullptr;
  auto out = std::make_shared<DecodedImage>();
  out->id = image->id;
  out->width = pixels->width;
  out->height = pixels->height;
  out->rgba = std::move(pixels->pixels);
  std::lock_guard lock(mutex);
  std::erase_if(decoded, [](const auto& entry) { return entry.second.expired(); });
  decoded[image->id] = out;
  return out;
}

}  // namespace vantrell::ui
