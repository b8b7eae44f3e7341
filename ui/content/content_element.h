#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/framework/image_cache.h"

// What the list content caches need to know about a row's rendered content.
// The native content element implements it; the caches measure, trim, ask
// for images, test for emptiness and drop, and never look inside otherwise.
namespace vantrell::ui {

using SharedImage = std::shared_ptr<const DecodedImage>;

class ContentElement {
 public:
  virtual ~ContentElement() = default;
  // Estimated bytes, saturating.
  virtual std::uint64_t byte_size() const = 0;
  // The decoded images the element uses, each once.
  virtual std::vector<SharedImage> images() const = 0;
  // Nothing to draw.
  virtual bool is_empty() const = 0;
  // Drops images and file resources until the element fits `allowance`
  // bytes (or has none left to drop).
  virtual void fit_to_budget(std::uint64_t allowance) = 0;
};

// The element with no runs, no resources and no items.
std::unique_ptr<ContentElement> empty_content_element();

std::uint64_t content_element_bytes(const ContentElement& element);
std::vector<SharedImage> content_element_images(const ContentElement& element);
bool content_element_is_empty(const ContentElement& element);
void fit_content_to_budget(ContentElement& element, std::uint64_t allowance);

// Sum that stops at the largest value instead of wrapping.
inline std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}
inline std::uint64_t saturating_sub(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

}  // namespace vantrell::ui
