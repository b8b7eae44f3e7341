#include "ui/content/inline_content_element.h"

#include <gtest/gtest.h>

#include "core/base/ui_language.h"
#include "ui/framework/display_list.h"
#include "ui/framework/frame_probe.h"
#include "ui/framework/pixel_commands.h"
#include "ui/framework/test_app.h"
#include "ui/framework/ui.h"

namespace vantrell::ui {
namespace {

struct Host {
  std::function<InlineContentConfig()> config;
  float width = 300;
  float height = 100;
  AnyElement render(Window&, Context<Host>&) { return div().w(width).h(height).child(inline_content_element(config())); }
};

InlineContentColors colors() {
  InlineContentColors c;
  c.text = rgb(0x202020);
  c.link = rgb(0x1060F0);
  c.highlight = rgb(0xFFF0A0);
  c.open_button_text = rgb(0xFFFFFF);
  c.swatch_border = rgb(0x808080);
  return c;
}

// The quads painted in the link colour (the open button's background).
int link_quads(const Window& window) {
  int count = 0;
  for (const auto& command : window.last_frame().display_list.commands()) {
    if (const auto* quad = std::get_if<QuadCmd>(&command); quad && quad->background == rgb(0x1060F0)) ++count;
  }
  return count;
}

class InlineElementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensure_gui_application();
    previous_language_ = swap_ui_language(2);
  }
  void TearDown() override { swap_ui_language(previous_language_); }

  Window& open(std::function<InlineContentConfig()> config, float width = 300, float height = 100) {
    return cx.open_window<Host>({}, [&](Window&, App& app) {
      return app.new_entity<Host>([&] { return Host{config, width, height}; });
    });
  }

  TestAppContext cx;
  std::uint8_t previous_language_ = 0;
};

TEST_F(InlineElementTest, HoveringALinkShowsTheOpenButtonAndAClickOpensOnce) {
  auto content = make_content_text("see https://example.com/page now", {});
  ASSERT_EQ(content.links.size(), 1u);
  int opened = 0;
  auto config = [&] {
    auto c = color_text_config("k", false, content, {1, 300, 14, 1.5f}, colors());
    LinkOpenConfig open{"item-1", {{content.links[0].kind, content.links[0].text}}, nullptr};
    open.on_open = std::make_shared<std::function<void(ContentLinkKind, const std::string&, const std::string&)>>(
        [&](ContentLinkKind, const std::string&, const std::string&) { ++opened; });
    c.link_open = open;
    return c;
  };
  Window& window = open(config);
  EXPECT_NE(element_tree_json(window.last_frame()).find("see https://example.com/page now"), std::string::npos);
  EXPECT_EQ(link_quads(window), 0);
  auto bounds = element_bounds(window.last_frame(), "native-color-inline-k-primary");
  ASSERT_TRUE(bounds);
  // The link starts after "see " (four characters of about 7 px).
  Point on_link{bounds->left() + 60, bounds->top() + 8};
  cx.simulate_mouse_move(window, on_link);
  cx.run_until_parked();
  EXPECT_EQ(link_quads(window), 1);
  Point on_button{on_link.x, on_link.y};
  for (const auto& command : window.last_frame().display_list.commands()) {
    if (const auto* quad = std::get_if<QuadCmd>(&command); quad && quad->background == rgb(0x1060F0)) {
      on_button = {quad->bounds.left() + 5, quad->bounds.top() + 5};
      EXPECT_FLOAT_EQ(quad->bounds.size.width, 40);
      EXPECT_GE(quad->bounds.size.height, 18);
    }
  }
  cx.simulate_mouse_move(window, on_button);
  cx.simulate_click(window, on_button);
  EXPECT_EQ(opened, 1);
  cx.simulate_click(window, on_button);  // the second click of a double click
  EXPECT_EQ(opened, 1);
  // Leaving the link hides the button on the next frame.
  cx.simulate_mouse_move(window, {bounds->left() + 2, bounds->top() + 2});
  cx.run_until_parked();
  EXPECT_EQ(link_quads(window), 0);
}

TEST_F(InlineElementTest, TallContentEndsWithAnEllipsis) {
  std::string long_text;
  for (int i = 0; i < 40; ++i) long_text += "word ";
  auto content = make_content_text(long_text + "#ff0000", {});
  auto config = [&] { return color_text_config("t", false, content, {2, 200, 14, 1.5f}, colors()); };
  Window& window = open(config, 200, 42);
  std::string tree = element_tree_json(window.last_frame());
  EXPECT_NE(tree.find("\xE2\x80\xA6"), std::string::npos) << tree;
  auto bounds = element_bounds(window.last_frame(), "native-color-inline-t-primary");
  ASSERT_TRUE(bounds);
  EXPECT_LE(bounds->size.height, 42);
}

TEST_F(InlineElementTest, BoundsProbeHearsOfVisibleTextAndSwatches) {
  auto content = make_content_text("colour #ff0000 here", {});
  std::vector<std::string> parts;
  auto config = [&] {
    auto c = color_text_config("p", false, content, {1, 300, 14, 1.5f}, colors());
    c.bounds_probe = std::make_shared<BoundsProbe>([&](std::string_view part, std::uint64_t, Bounds b, bool flag) {
      EXPECT_GT(b.size.width, 0);
      parts.push_back(std::string(part) + (flag ? "+" : "-"));
    });
    return c;
  };
  open(config);
  EXPECT_NE(std::find(parts.begin(), parts.end(), "step-text+"), parts.end());
  EXPECT_NE(std::find(parts.begin(), parts.end(), "step-colour+"), parts.end());
}

}  // namespace
}  // namespace vantrell::ui
