#include "ui/content/native_content_image_holders.h"

#include <gtest/gtest.h>

#include "ui/content/content_test_support.h"

namespace vantrell::ui {
namespace {

using testing::test_image;

TEST(ImageHolders, EmptyListHoldsNothing) {
  ImageHolderRegistry registry;
  EXPECT_EQ(hold_images({}, registry), nullptr);
  EXPECT_EQ(image_holder_size(nullptr), 0u);
}

TEST(ImageHolders, DuplicatesAreHeldOnceAndSizesFollowTheCount) {
  ImageHolderRegistry registry;
  auto image = test_image(1);
  auto holder = hold_images({image, image}, registry);
  ASSERT_TRUE(holder);
  EXPECT_EQ(holder->images().size(), 1u);
  EXPECT_EQ(registry.hold_count(1), 1u);
  EXPECT_EQ(image_holder_size(holder), 472u);
  std::vector<SharedImage> ten;
  for (std::uint64_t i = 10; i < 20; ++i) ten.push_back(test_image(i));
  EXPECT_EQ(image_holder_size(hold_images(ten, registry)), 2904u);
}

TEST(ImageHolders, LastHolderReleasesThroughTheCallback) {
  ImageHolderRegistry registry;
  std::vector<std::uint64_t> released;
  registry.set_release_callback(std::make_shared<ImageReleaseCallback>([&](std::vector<SharedImage> images) {
    for (const auto& image : images) released.push_back(image->id);
    EXPECT_FALSE(registry.is_held(images.front()->id));  // no lock held here
  }));
  auto image = test_image(5);
  auto first = hold_images({image}, registry);
  auto second = hold_images({image}, registry);
  first.reset();
  EXPECT_TRUE(image_is_held(5, registry));
  EXPECT_TRUE(released.empty());
  second.reset();
  EXPECT_EQ(released, std::vector<std::uint64_t>{5});
  EXPECT_TRUE(registry.is_released(5));
  // Held again before the drain: no longer released.
  auto again = hold_images({image}, registry);
  EXPECT_FALSE(registry.is_released(5));
  EXPECT_TRUE(registry.drain_released().empty());
}

TEST(ImageHolders, WithoutCallbackTheImageStaysOnlyInTheReleasedMap) {
  ImageHolderRegistry registry;
  auto image = test_image(3);
  hold_images({image}, registry).reset();
  EXPECT_TRUE(registry.is_released(3));
  auto drained = registry.drain_released();
  ASSERT_EQ(drained.size(), 1u);
  EXPECT_EQ(drained.front()->id, 3u);
  EXPECT_FALSE(registry.is_released(3));
}

}  // namespace
}  // namespace vantrell::ui
