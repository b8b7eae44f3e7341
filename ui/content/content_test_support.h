#pragma once

#include <memory>
#include <vector>

#include "ui/content/content_element.h"

// A content element for tests: a fixed base size plus images that each cost
// their pixel bytes, dropped from the back when trimmed.
namespace vantrell::ui::testing {

inline SharedImage test_image(std::uint64_t id, std::uint32_t side = 1) {
  auto image = std::make_shared<DecodedImage>();
  image->id = id;
  image->width = side;
  image->height = side;
  image->rgba.assign(static_cast<std::size_t>(side) * side * 4, 0);
  return image;
}

class FakeElement final : public ContentElement {
 public:
  explicit FakeElement(std::uint64_t base, std::vector<SharedImage> images = {})
      : base_(base), images_(std::move(images)) {}
  std::uint64_t byte_size() const override {
    std::uint64_t bytes = base_;
    for (const auto& image : images_) bytes += image->rgba.size();
    return bytes;
  }
  std::vector<SharedImage> images() const override { return images_; }
  bool is_empty() const override { return base_ == 0 && images_.empty(); }
  void fit_to_budget(std::uint64_t allowance) override {
    while (!images_.empty() && byte_size() > allowance) images_.pop_back();
  }

 private:
  std::uint64_t base_;
  std::vector<SharedImage> images_;
};

inline std::unique_ptr<ContentElement> element(std::uint64_t base, std::vector<SharedImage> images = {}) {
  return std::make_unique<FakeElement>(base, std::move(images));
}

}  // namespace vantrell::ui::testing
