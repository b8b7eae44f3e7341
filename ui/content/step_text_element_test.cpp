#include "ui/content/step_text_element.h"

#include <gtest/gtest.h>

#include "ui/framework/frame_probe.h"
#include "ui/framework/test_app.h"
#include "ui/framework/ui.h"

namespace vantrell::ui {
namespace {

struct Host {
  std::function<AnyElement()> build;
  AnyElement render(Window&, Context<Host>&) { return div().w(300).h(25).overflow_hidden().child(build()); }
};

TEST(StepTextElement, ReportsOnlyLinesInsideTheContentMask) {
  ensure_gui_application();
  TestAppContext cx;
  std::vector<Bounds> reported;
  StepTextConfig config;
  config.text = "first\nsecond\nthird";
  config.width = 200;
  config.height = 60;
  config.line_height = 20;
  config.font_size = 14;
  config.text_color = rgb(0x202020);
  config.bounds_probe = std::make_shared<BoundsProbe>(
      [&](std::string_view part, std::uint64_t key, Bounds bounds, bool flag) {
        EXPECT_EQ(part, "step-text");
        EXPECT_EQ(key, 7u);
        EXPECT_TRUE(flag);
        reported.push_back(bounds);
      });
  config.key = 7;
  cx.open_window<Host>({}, [&](Window&, App& app) {
    return app.new_entity<Host>([&] { return Host{[&] { return step_text_element(config); }}; });
  });
  // Lines at 0 and 20 are (partly) inside the 25 px mask; the third is not.
  ASSERT_EQ(reported.size(), 2u);
  for (const auto& b : reported) EXPECT_LE(b.bottom(), 25.001f);
}

}  // namespace
}  // namespace vantrell::ui
