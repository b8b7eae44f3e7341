#include "ui/html_preview/html_preview_view.h"

#include <gtest/gtest.h>

#include "core/base/ui_language.h"
#include "ui/framework/frame_probe.h"
#include "ui/framework/test_app.h"
#include "ui/framework/ui.h"

namespace vantrell::ui {
namespace {

struct Host {
  std::function<AnyElement()> build;
  AnyElement render(Window&, Context<Host>&) { return div().w(px(400)).h(px(600)).child(build()); }
};

class HtmlPreviewView : public ::testing::Test {
 protected:
  void SetUp() override {
    ensure_gui_application();
    previous_ = swap_ui_language(2);
  }
  void TearDown() override { swap_ui_language(previous_); }
  std::vector<std::string> texts(const HtmlPreviewDocument& document) {
    ThemeVariants appearance;
    appearance.light.border = "#CCCCCC";
    appearance.dark.border = "#333333";
    Window& window = cx.open_window<Host>({}, [&](Window&, App& app) {
      return app.new_entity<Host>([&] {
        return Host{[&document, appearance] {
          return render_preview_blocks(document, document.blocks, 400, 200, appearance, false);
        }};
      });
    });
    cx.run_until_parked();
    std::vector<std::string> out;
    for (const auto& t : frame_texts(window.last_frame())) out.push_back(t.text);
    return out;
  }
  TestAppContext cx;
  std::uint8_t previous_ = 0;
};

TEST_F(HtmlPreviewView, MarkersPlaceholdersAndTables) {
  auto document = build_html_preview(
      nullptr, "<ol start=-2><li>a</li></ol><ul><li>b</li></ul><img src=\"https://x/a.png\" alt=\"logo\"><img src=\"x.png\">"
               "<table><tr><th>h</th><td>c</td></tr></table>");
  auto shown = texts(document);
  for (std::string want : {"-2.", "\xE2\x80\xA2", "[logo]", "[Image unavailable]", "h", "c"}) {
    EXPECT_NE(std::find(shown.begin(), shown.end(), want), shown.end()) << want;
  }
}

TEST(HtmlPreviewColours, RgbToHsl) {
  Hsla red = rgba8_to_hsla({255, 0, 0, 255});
  EXPECT_FLOAT_EQ(red.h, 0);
  EXPECT_FLOAT_EQ(red.s, 1);
  EXPECT_FLOAT_EQ(red.l, 0.5f);
  Hsla blue = rgba8_to_hsla({0, 0, 255, 128});
  EXPECT_NEAR(blue.h, 2.0f / 3, 1e-6);
  EXPECT_NEAR(blue.a, 128 / 255.0f, 1e-6);
  Hsla magenta = rgba8_to_hsla({255, 0, 128, 255});
  EXPECT_GT(magenta.h, 0.8f);
  EXPECT_FLOAT_EQ(rgba8_to_hsla({128, 128, 128, 255}).s, 0);
}

}  // namespace
}  // namespace vantrell::ui
