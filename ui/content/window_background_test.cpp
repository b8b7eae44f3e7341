#include "ui/content/window_background.h"

#include <gtest/gtest.h>

#include "core/image/testing/image_fixtures.h"
#include "core/json/json_reader.h"
#include "ui/content/window_glass.h"

namespace vantrell::ui {
namespace {

json::Value values(std::string_view text) { return *json::json_from_slice(text); }

TEST(WindowBackgroundSettings, ReadsBlendFrostAndPath) {
  struct Case {
    std::string_view json;
    WindowBackgroundSettings want;
  } cases[] = {
      {R"({"windowBackgroundBlend":49.5})", {"", true, 50}},
      {R"({"windowBackgroundBlend":-3})", {"", true, 0}},
      {R"({"windowBackgroundBlend":250})", {"", true, 100}},
      {R"({"windowBackgroundBlend":"40"})", {"", true, 70}},
      {R"({})", {"", true, 70}},
      {R"({"windowBackgroundFrostedGlass":null})", {"", true, 70}},
      {R"({"windowBackgroundFrostedGlass":false,"windowBackgroundImage":"  C:\\b.png "})", {"C:\\b.png", false, 70}},
      {R"({"windowBackgroundImage":7})", {"", true, 70}},
  };
  for (const auto& c : cases) EXPECT_EQ(read_window_background_settings(values(c.json)), c.want) << c.json;
  auto channels = theme_color_channels("#1A2B3C");
  EXPECT_EQ(channels, (std::array<double, 4>{26, 43, 60, 255}));
  EXPECT_EQ(theme_color_channels("#1a2b3c80")[3], 128);
}

std::vector<std::uint8_t> png_bytes(std::uint32_t w, std::uint32_t h) {
  return image::testing::encode_bmp(image::testing::pattern_image(w, h));
}

WindowBackgroundSnapshot snapshot_of(std::string path, std::vector<std::uint8_t> bytes) {
  return {std::move(path), std::move(bytes), false};
}

std::shared_ptr<const LoadedBackground> loaded_from(const BackgroundLoadOutcome& outcome) {
  const auto* loaded = std::get_if<BackgroundLoaded>(&outcome.result);
  return loaded ? loaded->background : nullptr;
}

TEST(WindowBackgroundState, LoadsReusesAndDoesNotRetryFailures) {
  WindowBackgroundState state;
  auto frosted = values(R"({"windowBackgroundImage":"C:\\a.bmp","windowBackgroundBlend":30})");
  auto request = apply_window_background_settings(state, frosted);
  ASSERT_TRUE(request);
  EXPECT_TRUE(request->frosted_glass);
  auto bytes = png_bytes(40, 30);
  auto outcome = load_window_background([&](std::uint64_t) { return snapshot_of("C:\\a.bmp ", bytes); }, *request);
  ASSERT_TRUE(loaded_from(outcome));
  ASSERT_TRUE(apply_background_outcome(state, outcome, frosted));
  auto frosted_picture = state.loaded;

  // Blend alone: no load.
  EXPECT_FALSE(apply_window_background_settings(state, values(R"({"windowBackgroundImage":"C:\\a.bmp","windowBackgroundBlend":90})")));
  EXPECT_EQ(state.settings.blend, 90);

  // Frost off: a load for the sharp picture; back on before it ends: the
  // frosted one is reused and the sharp job's outcome is discarded.
  auto sharp_values = values(R"({"windowBackgroundImage":"C:\\a.bmp","windowBackgroundFrostedGlass":false})");
  auto sharp = apply_window_background_settings(state, sharp_values);
  ASSERT_TRUE(sharp);
  EXPECT_FALSE(apply_window_background_settings(state, frosted));
  EXPECT_EQ(state.loaded, frosted_picture);
  EXPECT_FALSE(state.pending);
  auto late = load_window_background([&](std::uint64_t) { return snapshot_of("C:\\a.bmp", bytes); }, *sharp);
  EXPECT_TRUE(std::holds_alternative<BackgroundStale>(late.result));
  EXPECT_FALSE(apply_background_outcome(state, late, sharp_values));

  // A failure is not retried until the path changes.
  auto broken = values(R"({"windowBackgroundImage":"C:\\bad.png"})");
  auto bad = apply_window_background_settings(state, broken);
  ASSERT_TRUE(bad);
  auto failed = load_window_background([](std::uint64_t) { return snapshot_of("C:\\bad.png", {1, 2, 3}); }, *bad);
  ASSERT_TRUE(std::holds_alternative<BackgroundFailed>(failed.result));
  EXPECT_EQ(std::get<BackgroundFailed>(failed.result).kind, BackgroundFailure::Undecodable);
  EXPECT_TRUE(apply_background_outcome(state, failed, broken));
  EXPECT_FALSE(state.loaded);
  EXPECT_FALSE(apply_window_background_settings(state, broken));
  EXPECT_TRUE(apply_window_background_settings(state, values(R"({"windowBackgroundImage":"C:\\other.png"})")));

  // A blank path drops everything and makes the running job stale.
  auto running = *state.pending;
  EXPECT_FALSE(apply_window_background_settings(state, values(R"({"windowBackgroundImage":"   "})")));
  EXPECT_FALSE(state.pending);
  EXPECT_TRUE(std::holds_alternative<BackgroundStale>(
      load_window_background([&](std::uint64_t) { return snapshot_of("C:\\other.png", bytes); }, running).result));
}

TEST(WindowBackgroundState, SettingsChangedWhileAJobRunsDiscardItsOutcome) {
  WindowBackgroundState state;
  auto first_values = values(R"({"windowBackgroundImage":"C:\\a.bmp"})");
  auto first = *apply_window_background_settings(state, first_values);
  auto bytes = png_bytes(8, 8);
  auto outcome = load_window_background(
      [&](std::uint64_t) {
        // The user picks another picture while the job reads the file.
        apply_window_background_settings(state, values(R"({"windowBackgroundImage":"C:\\b.bmp"})"));
        return snapshot_of("C:\\a.bmp", bytes);
      },
      first);
  EXPECT_TRUE(std::holds_alternative<BackgroundStale>(outcome.result));
  EXPECT_FALSE(apply_background_outcome(state, outcome, first_values));
  ASSERT_TRUE(state.pending);
  EXPECT_EQ(state.pending->image_path, "C:\\b.bmp");
}

TEST(WindowBackgroundLoad, FailureKindsAndPictures) {
  WindowBackgroundState state;
  auto request = *apply_window_background_settings(state, values(R"({"windowBackgroundImage":"C:\\a"})"));
  bool read_bytes = false;
  auto too_large = load_window_background(
      [&](std::uint64_t limit) {
        EXPECT_EQ(limit, 52'428'800u);
        return WindowBackgroundSnapshot{"C:\\a", std::nullopt, true};
      },
      request);
  EXPECT_EQ(std::get<BackgroundFailed>(too_large.result).kind, BackgroundFailure::TooLarge);
  EXPECT_FALSE(read_bytes);
  auto missing = load_window_background([](std::uint64_t) { return WindowBackgroundSnapshot{"C:\\a", std::nullopt, false}; },
                                        request);
  EXPECT_EQ(std::get<BackgroundFailed>(missing.result).kind, BackgroundFailure::Unreadable);
  auto elsewhere = load_window_background([](std::uint64_t) { return snapshot_of("C:\\b", {1}); }, request);
  EXPECT_TRUE(std::holds_alternative<BackgroundStale>(elsewhere.result));

  // A GIF is kept as it is, animated and unblurred, frosted or not.
  auto gif = image::testing::encode_gif(
      2, 2, {{0, 0, 0}, {255, 255, 255}},
      {image::testing::GifFrame{0, 0, 2, 2, {0, 1, 1, 0}}, image::testing::GifFrame{0, 0, 2, 2, {1, 0, 0, 1}}});
  auto kept = loaded_from(load_window_background([&](std::uint64_t) { return snapshot_of("C:\\a", gif); }, request));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->image->format, EncodedFormat::Gif);
  EXPECT_EQ(kept->image->bytes, gif);
  EXPECT_TRUE(encoded_image_is_held(kept->image->id));
}

TEST(WindowBackgroundFrost, WorkingSizesSigmaAndTaps) {
  EXPECT_FLOAT_EQ(frost_sigma(480), 8.0f);
  EXPECT_EQ(gaussian_kernel(8.0f).size(), 51u);
  EXPECT_FLOAT_EQ(frost_sigma(270), 4.5f);
  EXPECT_EQ(gaussian_kernel(4.5f).size(), 27u);
  EXPECT_FLOAT_EQ(frost_sigma(360), 6.0f);
  EXPECT_EQ(gaussian_kernel(6.0f).size(), 37u);
  EXPECT_EQ(gaussian_kernel(0.5f).size(), 3u);
  float sum = 0;
  for (float w : gaussian_kernel(6.0f)) sum += w;
  EXPECT_NEAR(sum, 1.0f, 1e-5);

  auto big = image::testing::solid_image(4000, 3000, {10, 20, 30, 255});
  auto frosted = frost_background_image(big);
  EXPECT_EQ(frosted.width, 480u);
  EXPECT_EQ(frosted.height, 360u);
  const std::uint8_t* px = frosted.pixel(100, 100);
  EXPECT_NEAR(px[3], 255, 1);
  auto sharp = scale_to_box(big, 1536);
  EXPECT_EQ(sharp.width, 1536u);
  EXPECT_EQ(sharp.height, 1152u);
  auto small = scale_to_box(image::testing::solid_image(300, 200, {1, 1, 1, 255}), 1536);
  EXPECT_EQ(small.width, 1536u);
  EXPECT_EQ(small.height, 1024u);
}

TEST(WindowBackgroundLoad, SharpPicturesAreStoredAsPng) {
  WindowBackgroundState state;
  auto request = *apply_window_background_settings(
      state, values(R"({"windowBackgroundImage":"C:\\a","windowBackgroundFrostedGlass":false})"));
  auto loaded =
      loaded_from(load_window_background([&](std::uint64_t) { return snapshot_of("C:\\a", png_bytes(300, 200)); }, request));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->image->format, EncodedFormat::Png);
}

}  // namespace
}  // namespace vantrell::ui

#include "ui/content/window_background_job.h"
#include "ui/framework/test_app.h"

namespace vantrell::ui {
namespace {

TEST(WindowBackgroundJob, OneJobAtATimeAndTheNewestRequestWins) {
  TestAppContext cx;
  WindowBackgroundState state;
  auto slot = std::make_shared<WindowBackgroundJobSlot>();
  auto bytes = image::testing::encode_bmp(image::testing::pattern_image(8, 8));
  json::Value current = values(R"({"windowBackgroundImage":"C:\\a.bmp"})");
  std::string on_disk = "C:\\a.bmp";
  BackgroundSnapshotSource source = [&](std::uint64_t) { return snapshot_of(on_disk, bytes); };
  int applied = 0;
  BackgroundOutcomeHandler handler;
  handler = [&](App& app, BackgroundLoadOutcome outcome) {
    if (apply_background_outcome(state, outcome, current)) ++applied;
    start_window_background_job(app, slot, state, source, handler);
  };
  apply_window_background_settings(state, current);
  EXPECT_TRUE(start_window_background_job(cx.app(), slot, state, source, handler));
  // A second request while the first job runs waits for it.
  current = values(R"({"windowBackgroundImage":"C:\\b.bmp"})");
  on_disk = "C:\\b.bmp";
  apply_window_background_settings(state, current);
  EXPECT_FALSE(start_window_background_job(cx.app(), slot, state, source, handler));
  for (int i = 0; i < 50 && (slot->running || state.pending); ++i) cx.run_until_parked();
  ASSERT_TRUE(state.loaded);
  EXPECT_EQ(state.loaded->image_path, "C:\\b.bmp");
  EXPECT_FALSE(state.pending);
  EXPECT_GE(applied, 1);
}

}  // namespace
}  // namespace vantrell::ui
