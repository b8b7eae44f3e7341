#include "ui/toolkit/text_tooltip.h"

#include <gtest/gtest.h>

#include "ui/framework/frame_probe.h"
#include "ui/framework/test_app.h"
#include "ui/toolkit/theme_color.h"

namespace vantrell::ui {
namespace {

struct Host {
  std::function<AnyView(Window&, App&)> build;
  AnyElement render(Window& window, Context<Host>&) {
    return div().size_full().child(build(window, window.app()).render(window, window.app()));
  }
};

ThemeTokens theme(std::string border, std::string surface, std::string text) {
  ThemeTokens t;
  t.border = std::move(border);
  t.surface = std::move(surface);
  t.text = std::move(text);
  return t;
}

TEST(TextTooltip, TheBoxNeverGrowsPast300AndKeepsTheThemeItCopied) {
  TestAppContext cx;
  ThemeTokens light = theme("#D0D0D0", "#FFFFFF", "#202020");
  auto builder = text_tooltip_builder(std::string(400, 'W'), light);
  light.text = "#FF0000";  // a later theme change does not reach the tooltip
  Window& window = cx.open_window<Host>({}, [&](Window&, App& app) {
    return app.new_entity<Host>([&] { return Host{builder}; });
  });
  cx.run_until_parked();
  const auto box = element_bounds(window.last_frame(), "text-tooltip");
  ASSERT_TRUE(box);
  EXPECT_LE(box->size.width, 300);
  const auto texts = frame_texts(window.last_frame());
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front().color, parse_theme_color("#202020"));
}

TEST(ThemeColor, ReadsSixAndEightDigitTexts) {
  EXPECT_EQ(parse_theme_color("#FF0000"), rgb(0xFF0000));
  EXPECT_EQ(parse_theme_color("##00FF0080"), rgba(0x00FF0080));
  EXPECT_EQ(parse_theme_color("#12"), rgb(0x000012));  // other lengths: RRGGBB in the low bytes
}

}  // namespace
}  // namespace vantrell::ui
