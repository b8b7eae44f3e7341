#include "ui/content/native_content_file_elements.h"

#include <gtest/gtest.h>

#include "core/base/ui_language.h"
#include "ui/framework/frame_probe.h"
#include "ui/framework/test_app.h"
#include "ui/framework/ui.h"

namespace vantrell::ui {
namespace {

struct Host {
  std::function<AnyElement()> build;
  AnyElement render(Window&, Context<Host>&) { return div().w(400).h(600).child(build()); }
};

ThemeTokens theme() {
  ThemeTokens t;
  for (std::string* token : {&t.surface, &t.secondary, &t.tertiary, &t.text, &t.text_secondary, &t.text_muted,
                             &t.border, &t.border_secondary, &t.accent}) {
    *token = "#808080";
  }
  return t;
}

class FileChipsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensure_gui_application();
    previous_ = swap_ui_language(2);
  }
  void TearDown() override { swap_ui_language(previous_); }
  Window& open(std::function<AnyElement()> build) {
    return cx.open_window<Host>({}, [&](Window&, App& app) { return app.new_entity<Host>([&] { return Host{build}; }); });
  }
  TestAppContext cx;
  std::uint8_t previous_ = 0;
};

TEST_F(FileChipsTest, ChipsOverflowAndOneOpenPerDoubleClick) {
  std::vector<std::string> paths;
  for (int i = 0; i < 11; ++i) paths.push_back("C:\\files\\f" + std::to_string(i) + ".txt");
  auto content = build_file_list_content(paths, false, {});
  FileResourceMaps maps;
  maps.probes[paths[1]] = FileProbe{FileProbe::Exists::No, std::nullopt, std::nullopt};
  std::vector<std::string> opened;
  FileChipOptions options;
  options.row_key = "row";
  options.width = 400;
  options.theme = theme();
  options.on_open = std::make_shared<FileOpenCallback>(
      [&](const std::string& path, const std::string& key) { opened.push_back(path + "|" + key); });
  Window& window = open([&] { return render_file_chips(content, maps, options); });
  for (int i = 0; i < 8; ++i) {
    EXPECT_TRUE(element_bounds(window.last_frame(), "history-file-chip-row-" + std::to_string(i))) << i;
  }
  EXPECT_FALSE(element_bounds(window.last_frame(), "history-file-chip-row-8"));
  EXPECT_TRUE(element_bounds(window.last_frame(), "history-files-overflow"));

  ASSERT_TRUE(cx.simulate_click(window, "history-file-open-row-0"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "C:\\files\\f0.txt|row");
  ASSERT_TRUE(cx.simulate_click(window, "history-file-open-row-0"));  // second click of a double click
  EXPECT_EQ(opened.size(), 1u);
  cx.advance_clock(std::chrono::seconds(2));
  ASSERT_TRUE(cx.simulate_click(window, "history-file-open-row-1"));  // missing: nothing happens
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(FileChipsTest, MissingBadgeAndMetaPill) {
  Window& window = open([&] {
    return div().child(path_missing_badge(theme())).child(file_meta_pill("1920\xC3\x97" "1080", theme()));
  });
  EXPECT_TRUE(element_bounds(window.last_frame(), "history-path-missing"));
  EXPECT_TRUE(element_bounds(window.last_frame(), "history-file-meta"));
  std::string tree = element_tree_json(window.last_frame());
  EXPECT_NE(tree.find("Missing"), std::string::npos);
}

TEST(FileChipColours, MixesPerChannel) {
  Hsla mixed = mix_colors(rgb(0xFFFFFF), 0.5f, rgb(0x000000));
  Rgba channels = hsla_to_rgb(mixed);
  EXPECT_NEAR(channels.r, 0.5f, 1e-4);
  EXPECT_NEAR(channels.a, 1.0f, 1e-4);
  EXPECT_NEAR(theme_color("#FF000080", 0.5f).a, 0.5f * 128 / 255, 1e-3);
}

}  // namespace
}  // namespace vantrell::ui
