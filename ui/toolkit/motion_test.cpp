#include "ui/toolkit/motion.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/sim/sim_session.h"

namespace vantrell::ui {
namespace {

using std::chrono::milliseconds;

TEST(Motion, EasingCurves) {
  EXPECT_NEAR(cubic_bezier_ease(kEase, 0.5f), 0.80f, 0.01f);
  EXPECT_NEAR(cubic_bezier_ease(kEaseOut, 0.5f), 0.68f, 0.01f);
  for (float t : {-1.0f, 0.0f}) EXPECT_EQ(cubic_bezier_ease(kEase, t), 0.0f);
  for (float t : {1.0f, 7.0f}) EXPECT_EQ(cubic_bezier_ease(kEaseOut, t), 1.0f);
  for (int i = 1; i < 100; ++i) {
    const float t = static_cast<float>(i) / 100;
    EXPECT_GT(cubic_bezier_ease(kEaseOut, t), t) << t;
  }
}

TEST(Motion, AnimatedValuesGlideAndRedirect) {
  const SteadyTime t0{};
  KindAnimatedValueMap map;
  EXPECT_EQ(animated_value_for_key(map, std::uint8_t{1}, 1.0f, milliseconds(100), t0), 1.0f);  // first read
  EXPECT_EQ(animated_value_for_key(map, std::uint8_t{1}, 0.0f, milliseconds(100), t0), 1.0f);  // glide starts
  const float half = animated_value_for_key(map, std::uint8_t{1}, 0.0f, milliseconds(100), t0 + milliseconds(50));
  EXPECT_GT(half, 0.0f);
  EXPECT_LT(half, 1.0f);
  // A tiny target change neither restarts nor redirects.
  EXPECT_EQ(animated_value_for_key(map, std::uint8_t{1}, 1e-8f, milliseconds(100), t0 + milliseconds(50)), half);
  // Redirected from where it stands: continuous.
  EXPECT_EQ(animated_value_for_key(map, std::uint8_t{1}, 2.0f, milliseconds(100), t0 + milliseconds(50)), half);
  EXPECT_EQ(animated_value_for_key(map, std::uint8_t{1}, 2.0f, milliseconds(100), t0 + milliseconds(150)), 2.0f);
  AnimatedValue before{t0 + milliseconds(10), milliseconds(100), kEase, 3, 4};
  EXPECT_EQ(cubic_bezier_ease(before, t0), 3.0f);
}

TEST(Motion, DropPreviewOffsetRemovesOnlyItsEntry) {
  TextKindAnimatedValueMap map;
  const SteadyTime now{};
  for (auto key : {std::pair<std::string, std::uint8_t>{"preview-offset", 3}, {"preview-offset", 2}, {"other", 3}}) {
    animated_value_for_key(map, key, 1.0f, milliseconds(120), now);
  }
  drop_preview_offset_animation(map);
  EXPECT_EQ(map.size(), 2u);
  EXPECT_FALSE(map.contains({"preview-offset", 3}));
}

// Last: the switch is read once per process.
TEST(Motion, ZAnimationsOffJumpAndShortenTransitions) {
  EXPECT_EQ(transition_spec(milliseconds(120)).duration, milliseconds(120));
  auto session = platform::sim::SimSession::create({});
  session->set_client_area_animation(false);
  init_animations_disabled(*session);
  session->set_client_area_animation(true);
  init_animations_disabled(*session);  // fixed once read
  ASSERT_TRUE(animations_disabled());
  EXPECT_EQ(transition_spec(milliseconds(120)).duration, milliseconds(1));
  KindAnimatedValueMap map;
  const SteadyTime t0{};
  animated_value_for_key(map, std::uint8_t{0}, 0.0f, milliseconds(100), t0);
  EXPECT_EQ(animated_value_for_key(map, std::uint8_t{0}, 1.0f, milliseconds(100), t0), 1.0f);
}

}  // namespace
}  // namespace vantrell::ui
