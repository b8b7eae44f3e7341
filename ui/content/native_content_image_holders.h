#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "ui/content/content_element.h"

// Which decoded images the views still need. A view holds its images through
// an ImageHolder; when the last holder of an image goes, the image is handed
// to the release callback and remembered (weakly) as released until the
// content budget drains it or someone holds it again.
namespace vantrell::ui {

using ImageReleaseCallback = std::function<void(std::vector<SharedImage>)>;

class ImageHolderRegistry {
 public:
  // Replaces the callback; it runs outside the registry's lock.
  void set_release_callback(std::shared_ptr<ImageReleaseCallback> callback);
  bool is_held(std::uint64_t id) const;
  bool is_released(std::uint64_t id) const;
  std::uint64_t hold_count(std::uint64_t id) const;
  // Takes every released image that is not held again (still alive ones
  // only), dropping the entries.
  std::vector<SharedImage> drain_released();

  // Used by hold_images / release_image_holder.
  void hold(const std::vector<SharedImage>& images);
  void release(const std::vector<SharedImage>& images);

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::uint64_t, std::uint64_t> hold_counts_;
  std::unordered_map<std::uint64_t, std::weak_ptr<const DecodedImage>> released_;
  std::shared_ptr<ImageReleaseCallback> callback_;
};

// The process's registry.
ImageHolderRegistry& image_holder_registry();

// Holds images until it is dropped (the last shared reference).
class ImageHolder {
 public:
  ImageHolder(std::vector<SharedImage> images, ImageHolderRegistry& registry);
  ~ImageHolder();
  ImageHolder(const ImageHolder&) = delete;
  ImageHolder& operator=(const ImageHolder&) = delete;

  const std::vector<SharedImage>& images() const { return images_; }

 private:
  std::vector<SharedImage> images_;
  ImageHolderRegistry& registry_;
};

// Nothing for an empty list; later duplicates (by id) are left out.
std::shared_ptr<ImageHolder> hold_images(std::vector<SharedImage> images,
                                         ImageHolderRegistry& registry = image_holder_registry());
bool image_is_held(std::uint64_t id, const ImageHolderRegistry& registry = image_holder_registry());
// Accounting size: 0 for none, 472 for one image, 2,904 for ten.
std::uint64_t image_holder_size(const std::shared_ptr<ImageHolder>& holder);

}  // namespace vantrell::ui
