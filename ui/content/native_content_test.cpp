#include "ui/content/native_content.h"

#include <gtest/gtest.h>

#include "core/base/ui_language.h"
#include "core/image/testing/image_fixtures.h"
#include "ui/framework/display_list.h"
#include "ui/framework/frame_probe.h"
#include "ui/framework/pixel_commands.h"
#include "ui/framework/test_app.h"
#include "ui/framework/ui.h"

namespace vantrell::ui {
namespace {

constexpr std::string_view kListSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="14" height="14"><rect width="14" height="14"/></svg>)";

SharedEncodedImage png_icon() {
  return make_encoded_image(EncodedFormat::Bmp,
                            image::testing::encode_bmp(image::testing::solid_image(14, 14, {0, 200, 0, 255})));
}

NativeContentTheme theme() {
  NativeContentTheme t;
  t.normal = {rgb(0x202020), rgb(0x808080), rgb(0xE0102F), rgb(0x1060F0), rgb(0xFFF0A0), rgb(0xFFFFFF)};
  t.secondary = t.normal;
  t.secondary.icon = rgb(0x10E02F);
  t.vector_icons["list"] = "icons/list.svg";
  return t;
}

struct Host {
  std::function<AnyElement()> build;
  float height = 200;
  AnyElement render(Window&, Context<Host>&) {
    return div().w(px(300)).h(px(height)).overflow_hidden().child(build());
  }
};

class NativeContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensure_gui_application();
    previous_language_ = swap_ui_language(2);
    auto assets = std::make_shared<MapAssetSource>();
    assets->add("icons/list.svg", std::string(kListSvg));
    cx.app().set_asset_source(assets);
  }
  void TearDown() override { swap_ui_language(previous_language_); }

  Window& open(std::function<AnyElement()> build, float height = 200) {
    return cx.open_window<Host>({}, [&](Window&, App& app) {
      return app.new_entity<Host>([&] { return Host{build, height}; });
    });
  }

  NativeContentRequest request(const NativeContent& content, const NativeContentResources& resources) {
    NativeContentRequest r;
    r.content = &content;
    r.resources = &resources;
    r.style.width = 280;
    r.theme = &theme_;
    r.hook = hook_;
    r.id_base = "row";
    return r;
  }

  std::vector<PaintHookInfo> reports_;
  PaintHook hook_ = std::make_shared<std::function<void(const PaintHookInfo&, Window&)>>(
      [this](const PaintHookInfo& info, Window&) { reports_.push_back(info); });
  NativeContentTheme theme_ = theme();
  TestAppContext cx;
  std::uint8_t previous_language_ = 0;
};

std::optional<PaintHookInfo> report(const std::vector<PaintHookInfo>& reports, std::string_view id, std::size_t index) {
  for (const auto& info : reports) {
    if (info.id == id && info.index == index) return info;
  }
  return std::nullopt;
}

TEST_F(NativeContentTest, FailedStepIconDrawsTheTintedListIconAndHooksReport) {
  NativeContent content = StepsContent{{{{"Open", ": file", "broken", false}, {"Copy", "", "good", true}}, "", "2 steps"}};
  NativeContentResources resources;
  resources.icons["broken"] = nullptr;
  resources.icons["good"] = png_icon();
  Window& window = open([&] { return render_native_content(request(content, resources)); });
  cx.run_until_parked();

  auto icon0 = report(reports_, "step-icon", 0);
  auto text0 = report(reports_, "step-text", 0);
  auto icon1 = report(reports_, "step-icon", 1);
  ASSERT_TRUE(icon0 && text0 && icon1);
  EXPECT_FALSE(icon0->loaded);
  EXPECT_TRUE(text0->loaded);
  EXPECT_TRUE(icon1->loaded);
  EXPECT_EQ(icon0->bounds.size.width, 14);

  int red_masks = 0, opacity = 0;
  for (const auto& command : window.last_frame().display_list.commands()) {
    if (const auto* mask = std::get_if<MaskCmd>(&command); mask && mask->color == rgb(0xE0102F)) ++red_masks;
    if (const auto* layer = std::get_if<PushOpacityCmd>(&command); layer && std::abs(layer->opacity - 0.55f) < 1e-6) {
      ++opacity;
    }
  }
  EXPECT_EQ(red_masks, 1);  // only the failed line falls back
  EXPECT_EQ(opacity, 1);    // the disabled line
  auto texts = frame_texts(window.last_frame());
  bool stats = false;
  for (const auto& t : texts) stats = stats || t.text == "2 steps";
  EXPECT_TRUE(stats);
}

TEST_F(NativeContentTest, HooksOutsideTheContentMaskStayQuiet) {
  NativeContent content = StepsContent{{{{"A", "", "x", false}, {"B", "", "x", false}, {"C", "", "x", false}}, "", ""}};
  NativeContentResources resources;
  open([&] { return render_native_content(request(content, resources)); }, 10);
  cx.run_until_parked();
  EXPECT_TRUE(report(reports_, "step-text", 0));
  EXPECT_FALSE(report(reports_, "step-text", 2));
  EXPECT_FALSE(report(reports_, "step-icon", 2));
}

TEST_F(NativeContentTest, EmptyStepsShowTheirPreviewOrThePlaceholder) {
  NativeContent blank = StepsContent{{{}, "", ""}};
  NativeContentResources resources;
  Window& window = open([&] { return render_native_content(request(blank, resources)); });
  cx.run_until_parked();
  bool placeholder = false;
  for (const auto& t : frame_texts(window.last_frame())) placeholder = placeholder || t.text == "Tovrask steps";
  EXPECT_TRUE(placeholder);
}

TEST_F(NativeContentTest, FilesDrawAsChipsWhenTheRowGivesItsOptions) {
  ClipboardItemDto item;
  item.kind = ClipKind::FileClipItem;
  item.file_paths = {"C:\\docs\\report.txt", "C:\\docs\\notes.md"};
  NativeContent content = *native_content_for_item(item, false, "", {});
  NativeContentResources resources;
  resources.icons["C:\\docs\\report.txt"] = png_icon();
  FileChipOptions options;
  options.row_key = "row-1";
  options.width = 280;
  Window& window = open([&] {
    auto r = request(content, resources);
    r.file_options = &options;
    return render_native_content(r);
  });
  cx.run_until_parked();
  std::vector<std::string> shown;
  for (const auto& t : frame_texts(window.last_frame())) shown.push_back(t.text);
  EXPECT_NE(std::find(shown.begin(), shown.end(), "report.txt"), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "notes.md"), shown.end());
  EXPECT_EQ(file_resource_maps(resources).icons.at("C:\\docs\\report.txt")->width, 14u);
}

TEST_F(NativeContentTest, RichSegmentsDrawTextPicturesAndChips) {
  NativeContent content = RichSegmentsContent{
      {TextLine{"hello"}, ImageLine{"C:\\p.png"}, ImageLine{std::nullopt}, FileLine{"a.txt", "C:\\a.txt"}}};
  NativeContentResources resources;
  resources.images["C:\\p.png"] = ContentImage{png_icon(), nullptr, 14, 14};
  Window& window = open([&] {
    auto r = request(content, resources);
    r.style.max_lines = 6;
    return render_native_content(r);
  });
  cx.run_until_parked();
  int pictures = 0, glyph_runs = 0;
  for (const auto& command : window.last_frame().display_list.commands()) {
    if (std::holds_alternative<ImageCmd>(command)) ++pictures;
    if (std::holds_alternative<GlyphsCmd>(command)) ++glyph_runs;
  }
  EXPECT_EQ(pictures, 1);
  EXPECT_GE(glyph_runs, 3);  // the text and the labels of the two chips
  std::string all;
  std::function<void(const Element*)> walk = [&](const Element* e) {
    all += e->inspected_text() + "|";
    for (const auto& child : e->children()) walk(child.get());
  };
  walk(window.last_frame().root.get());
  EXPECT_NE(all.find("hello"), std::string::npos) << all;
}

TEST_F(NativeContentTest, ReleaseWaitsForTheLastHolder) {
  auto picture = png_icon();
  auto first = std::make_unique<EncodedImageHolder>(std::vector{picture});
  auto second = std::make_unique<EncodedImageHolder>(std::vector{picture});
  bool shown = true;
  open([&] { return shown ? native_image_element(picture, nullptr, 14, 14, nullptr) : AnyElement(div()); });
  cx.run_until_parked();
  ASSERT_TRUE(loaded_image_known(picture->id));
  ASSERT_TRUE(cx.app().image_cache().holds(picture->id));

  first.reset();
  cx.run_until_parked();
  EXPECT_TRUE(cx.app().image_cache().holds(picture->id));
  release_native_image(picture, cx.app());  // a request while still held is ignored
  cx.run_until_parked();
  EXPECT_TRUE(loaded_image_known(picture->id));

  // The row that drew it goes, then its cache lets go.
  shown = false;
  second.reset();
  cx.run_until_parked();
  EXPECT_FALSE(loaded_image_known(picture->id));
  EXPECT_FALSE(encoded_image_is_held(picture->id));
  EXPECT_FALSE(cx.app().image_cache().holds(picture->id));
}

TEST(LoadedImages, PruningDropsFreedEntriesFirst) {
  std::vector<SharedEncodedImage> alive;
  for (int i = 0; i < 4095; ++i) {
    alive.push_back(make_encoded_image(EncodedFormat::Png, {}));
    record_loaded_image(alive.back());
  }
  auto freed = make_encoded_image(EncodedFormat::Png, {});
  record_loaded_image(freed);
  std::uint64_t freed_id = freed->id;
  freed.reset();
  auto last = make_encoded_image(EncodedFormat::Png, {});
  record_loaded_image(last);
  EXPECT_FALSE(loaded_image_known(freed_id));
  EXPECT_TRUE(loaded_image_known(alive.front()->id));
  EXPECT_TRUE(loaded_image_known(last->id));
  EXPECT_EQ(loaded_image_count(), 4096u);
}

}  // namespace
}  // namespace vantrell::ui
