#include "ui/content/native_content_image_holders.h"

#include <algorithm>
#include <unordered_set>

namespace vantrell::ui {

void ImageHolderRegistry::set_release_callback(std::shared_ptr<ImageReleaseCallback> callback) {
  std::lock_guard lock(mutex_);
  callback_ = std::move(callback);
}

bool ImageHolderRegistry::is_held(std::uint64_t id) const {
  std::lock_guard lock(mutex_);
  return hold_counts_.contains(id);
}

bool ImageHolderRegistry::is_released(std::uint64_t id) const {
  std::lock_guard lock(mutex_);
  return released_.contains(id);
}

std::uint64_t ImageHolderRegistry::hold_count(std::uint64_t id) const {
  std::lock_guard lock(mutex_);
  auto it = hold_counts_.find(id);
  return it == hold_counts_.end() ? 0 : it->second;
}

std::vector<SharedImage> ImageHolderRegistry::drain_released() {
  std::vector<SharedImage> out;
  std::lock_guard lock(mutex_);
  for (auto it = released_.begin(); it != released_.end();) {
    if (hold_counts_.contains(it->first)) {
      ++it;
      continue;
    }
    if (auto image = it->second.lock()) out.push_back(std::move(image));
    it = released_.erase(it);
  }
  if (released_.empty() && hold_counts_.empty()) {
    decltype(released_)().swap(released_);
    decltype(hold_counts_)().swap(hold_counts_);
  }
  return out;
}

void ImageHolderRegistry::hold(const std::vector<SharedImage>& images) {
  std::lock_guard lock(mutex_);
  for (const auto& image : images) {
    ++hold_counts_[image->id];
    released_.erase(image->id);
  }
}

void ImageHolderRegistry::release(const std::vector<SharedImage>& images) {
  std::vector<SharedImage> released_now;
  std::shared_ptr<ImageReleaseCallback> callback;
  {
    std::lock_guard lock(mutex_);
    for (const auto& image : images) {
      auto it = hold_counts_.find(image->id);
      if (it == hold_counts_.end()) continue;
      if (it->second <= 1) {
        hold_counts_.erase(it);
        released_[image->id] = image;
        released_now.push_back(image);
      } else {
        --it->second;
      }
    }
    callback = callback_;
  }
  if (!released_now.empty() && callback && *callback) (*callback)(std::move(released_now));
}

ImageHolderRegistry& image_holder_registry() {
  static ImageHolderRegistry registry;
  return registry;
}

ImageHolder::ImageHolder(std::vector<SharedImage> images, ImageHolderRegistry& registry)
    : images_(std::move(images)), registry_(registry) {
  registry_.hold(images_);
}

ImageHolder::~ImageHolder() { registry_.release(images_); }

std::shared_ptr<ImageHolder> hold_images(std::vector<SharedImage> images, ImageHolderRegistry& registry) {
  std::unordered_set<std::uint64_t> seen;
  std::erase_if(images, [&](const SharedImage& image) { return !image || !seen.insert(image->id).second; });
  if (images.empty()) return nullptr;
  images.shrink_to_fit();
  return std::make_shared<ImageHolder>(std::move(images), registry);
}

bool image_is_held(std::uint64_t id, const ImageHolderRegistry& registry) { return registry.is_held(id); }

std::uint64_t image_holder_size(const std::shared_ptr<ImageHolder>& holder) {
  if (!holder) return 0;
  std::uint64_t n = holder->images().size();
  std::uint64_t c = holder->images().capacity();
  if (n >= (std::uint64_t{1} << 56) || c >= (std::uint64_t{1} << 61)) return UINT64_MAX;
  std::uint64_t s = std::max({c, 2 * n, std::uint64_t{4}});
  return saturating_add(saturating_add(256 * n, 184), 8 * s);
}

}  // namespace vantrell::ui
