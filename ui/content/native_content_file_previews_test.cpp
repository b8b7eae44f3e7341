#include "ui/content/native_content_file_previews.h"

#include <gtest/gtest.h>

#include "core/image/png_encode.h"
#include "core/image/testing/image_fixtures.h"
#include "core/storage_core/resources/resource_test_drive.h"
#include "ui/framework/frame_probe.h"
#include "ui/framework/test_app.h"
#include "ui/framework/ui.h"

namespace vantrell::ui {
namespace {

TEST(FilePreviews, PreviewSizes) {
  Size fit = image_preview_size(2000, 1000, 500, 300, 1);
  EXPECT_FLOAT_EQ(fit.width, 500);
  EXPECT_FLOAT_EQ(fit.height, 250);
  Size hidpi = image_preview_size(400, 200, 300, 300, 2);
  EXPECT_FLOAT_EQ(hidpi.width, 200);  // 400 device pixels fit 600
  EXPECT_FLOAT_EQ(hidpi.height, 100);
  Size tiny = image_preview_size(0, 0, 100, 100, 1.0004f);
  EXPECT_FLOAT_EQ(tiny.width, 1);
}

class WarmTest : public testing::ResourceDriveTest {};

TEST_F(WarmTest, ProbesIconsAndPreviews) {
  auto png = image::encode_png(image::testing::pattern_image(2048, 100)).value();
  write("C:\\pics\\wide.png", std::string(png.begin(), png.end()));
  write("C:\\pics\\broken.png", "not a picture");
  write("C:\\docs\\a.txt", "hello");
  auto content = build_file_list_content({"C:\\pics\\wide.png", "C:\\pics\\broken.png", "C:\\docs\\a.txt",
                                          "C:\\gone.png"},
                                         false, {});
  FileResourceMaps maps;
  int icon_calls = 0;
  warm_file_resources(fs(), content.entries, maps, [&](const std::string&) {
    ++icon_calls;
    return SharedImage();
  });
  EXPECT_EQ(maps.probes.size(), 4u);
  EXPECT_TRUE(maps.probes["C:\\gone.png"].missing());
  EXPECT_EQ(maps.probes["C:\\docs\\a.txt"].size, 5u);
  EXPECT_EQ(icon_calls, 4);
  ASSERT_EQ(maps.images.size(), 1u);  // the broken picture has no preview
  EXPECT_EQ(maps.images["C:\\pics\\wide.png"]->width, 1024u);
}

struct Host {
  std::function<AnyElement()> build;
  AnyElement render(Window&, Context<Host>&) { return div().w(400).h(600).child(build()); }
};

TEST(FilePreviews, MissingPathTextShowsTheBadgeAndMissingImageFileIsAChip) {
  ensure_gui_application();
  TestAppContext cx;
  ThemeTokens theme;
  PathTextContent path{"C:\\gone.png", {}, true};
  FileResourceMaps maps;
  maps.probes["C:\\gone.png"] = FileProbe{FileProbe::Exists::No, std::nullopt, std::nullopt};
  auto single = build_file_list_content({"C:\\gone.png"}, false, {});
  FileChipOptions options;
  options.row_key = "r";
  options.width = 300;
  Window& window = cx.open_window<Host>({}, [&](Window&, App& app) {
    return app.new_entity<Host>([&] {
      return Host{[&] {
        return div()
            .flex_col()
            .child(render_path_text(path, maps, text("C:\\gone.png"), theme, 300, 200, 1))
            .child(render_single_image_file(single, maps, options, 200, 1));
      }};
    });
  });
  EXPECT_TRUE(element_bounds(window.last_frame(), "history-path-missing"));
  EXPECT_TRUE(element_bounds(window.last_frame(), "history-file-chip-r-0"));
  EXPECT_FALSE(element_bounds(window.last_frame(), "history-image-file-footer"));
}

}  // namespace
}  // namespace vantrell::ui
