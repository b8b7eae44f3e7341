#include <gtest/gtest.h>

#include "core/image/testing/image_fixtures.h"
#include "ui/content/window_background.h"
#include "ui/framework/display_list.h"
#include "ui/framework/pixel_commands.h"
#include "ui/framework/test_app.h"
#include "ui/framework/ui.h"

namespace vantrell::ui {
namespace {

using namespace std::chrono_literals;

struct Host {
  std::shared_ptr<const LoadedBackground> background;
  WindowBackgroundSettings settings;
  AnyElement render(Window&, Context<Host>&) {
    return div().relative().w(px(100)).h(px(80)).child(window_background_element(*background, settings));
  }
};

TEST(WindowBackgroundLayer, GifAnimatesUnderTheBlendOpacity) {
  ensure_gui_application();
  TestAppContext cx;
  auto gif = image::testing::encode_gif(
      2, 2, {{255, 0, 0}, {0, 0, 255}},
      {image::testing::GifFrame{0, 0, 2, 2, {0, 0, 0, 0}}, image::testing::GifFrame{0, 0, 2, 2, {1, 1, 1, 1}}});
  auto background = std::make_shared<LoadedBackground>();
  background->image = make_encoded_image(EncodedFormat::Gif, gif);
  WindowBackgroundSettings settings{"C:\\a.gif", true, 70};
  Window& window = cx.open_window<Host>({}, [&](Window&, App& app) {
    return app.new_entity<Host>([&] { return Host{background, settings}; });
  });
  cx.run_until_parked();
  auto frame_colour = [&]() -> std::optional<QColor> {
    for (const auto& command : window.last_frame().display_list.commands()) {
      if (const auto* image = std::get_if<ImageCmd>(&command)) return image->image.pixelColor(0, 0);
    }
    return std::nullopt;
  };
  float opacity = 0;
  for (const auto& command : window.last_frame().display_list.commands()) {
    if (const auto* layer = std::get_if<PushOpacityCmd>(&command)) opacity = layer->opacity;
  }
  EXPECT_NEAR(opacity, 0.745f, 1e-5);
  ASSERT_TRUE(frame_colour());
  EXPECT_EQ(frame_colour()->red(), 255);
  cx.advance_clock(150ms);
  cx.run_until_parked();
  ASSERT_TRUE(frame_colour());
  EXPECT_EQ(frame_colour()->blue(), 255);
}

}  // namespace
}  // namespace vantrell::ui
