#include <fstream>
#include <set>

#include <QBuffer>

#include <gtest/gtest.h>

#include "ui/framework/frame_probe.h"
#include "ui/framework/test_app.h"
#include "ui/framework/ui.h"

namespace vantrell::ui {
namespace {

constexpr const char* kCloseSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 16\" fill=\"none\" stroke=\"currentColor\" "
    "stroke-width=\"1\" stroke-linecap=\"round\" stroke-linejoin=\"round\"><path d=\"M4.5 4.5l7 7M11.5 4.5l-7 7\"/>"
    "</svg>\r\n";
constexpr const char* kPinSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 16\" fill=\"none\" stroke=\"currentColor\" "
    "stroke-width=\"1\"><rect x=\"4.5\" y=\"2.5\" width=\"7\" height=\"6\" rx=\"1\"/><path d=\"M8 8.5v5\"/></svg>\r\n";
constexpr const char* kArrowSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 16\" fill=\"none\" stroke=\"currentColor\" "
    "stroke-width=\"1\"><path d=\"M8 12.5v-9M4.5 7l3.5-3.5 3.5 3.5\"/></svg>\r\n";

std::shared_ptr<MapAssetSource> test_assets() {
  auto assets = std::make_shared<MapAssetSource>();
  assets->add("close.svg", kCloseSvg);
  assets->add("pin.svg", kPinSvg);
  assets->add("arrow-up.svg", kArrowSvg);
  assets->add("app.svg", kPinSvg);
  return assets;
}

// A small history-like window: a title bar, rows with an icon and a text,
// and a round button floating over the bottom right corner.
struct SampleView {
  std::vector<std::string> rows;
  int renders = 0;

  AnyElement render(Window&, Context<SampleView>&) {
    ++renders;
    Div list = div().id("list").flex_col().flex_1().min_h(0).padding(8).gap(4).overflow_hidden();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      std::string id = "row-" + std::to_string(i);
      list.child(div()
                     .id(id)
                     .group("history-" + id)
                     .flex_row()
                     .items_center()
                     .h(32)
                     .padding_x(8)
                     .gap(8)
                     .rounded(6)
                     .bg(rgb(0xF3F4F6))
                     .hover([](Style& s) { s.background = rgb(0xE5E7EB); })
                     .child(svg("pin.svg").size(16).flex_none().text_color(rgb(0x6B7280)))
                     .child(text(rows[i])
                                .id(id + "-text")
                                .flex_1()
                                .min_w(0)
                                .whitespace_nowrap()
                                .text_ellipsis()
                                .group_hover("history-" + id, [](Style& s) { s.text.color = rgb(0x111827); })));
    }
    return div()
        .id("root")
        .size_full()
        .flex_col()
        .relative()
        .overflow_hidden()
        .bg(rgb(0xFFFFFF))
        .font_family("Microsoft YaHei UI")
        .text_size(14)
        .line_height(1.5f)
        .text_color(rgb(0x374151))
        .child(div()
                   .id("title-bar")
                   .flex_row()
                   .items_center()
                   .h(36)
                   .flex_none()
                   .padding_x(6)
                   .gap(6)
                   .bg(rgb(0xF9FAFB))
                   .border_bottom(1)
                   .border_color(rgb(0xE5E7EB))
                   .child(svg("app.svg").id("title-icon").size(16).flex_none())
                   .child(text("剪贴板 History").id("title"))
                   .child(div().flex_1())
                   .child(div()
                              .id("tool-close")
                              .size(24)
                              .flex_none()
                              .flex()
                              .items_center()
                              .justify_center()
                              .rounded(6)
                              .cursor_pointer()
                              .hover([](Style& s) { s.background = rgb(0xE5E7EB); })
                              .child(svg("close.svg").id("close-icon").size(16))))
        .child(list)
        .child(div()
                   .id("overlay")
                   .absolute()
                   .right(10)
                   .bottom(10)
                   .size(32)
                   .flex()
                   .items_center()
                   .justify_center()
                   .rounded(9999)
                   .border(1)
                   .border_color(rgb(0xD1D5DB))
                   .bg(rgb(0xFFFFFF))
                   .shadow({{rgba(0x0000001A), {0, 4}, 6, -1}, {rgba(0x0000001A), {0, 2}, 4, -2}})
                   .child(svg("arrow-up.svg").size(16)));
  }
};

class ViewTest : public ::testing::Test {
 protected:
  ViewTest() { cx.app().set_asset_source(test_assets()); }

  Window& open_sample(std::vector<std::string> rows) {
    WindowOptions options;
    options.bounds = bounds_from(100, 100, 320, 240);
    return cx.open_window<SampleView>(options, [&](Window&, App& app) {
      return app.new_entity<SampleView>([&] { return SampleView{rows, 0}; });
    });
  }

  TestAppContext cx;
};

void expect_bounds(const Frame& frame, std::string_view id, Bounds want) {
  auto got = element_bounds(frame, id);
  ASSERT_TRUE(got.has_value()) << id;
  EXPECT_EQ(*got, want) << id;
}

TEST_F(ViewTest, LayoutMatchesHandComputedBounds) {
  Window& window = open_sample({"第一条 first entry", "second", "a long clipboard entry that cannot fit in one row of the list"});
  const Frame& frame = window.last_frame();
  ASSERT_EQ(frame.number, 1u);

  expect_bounds(frame, "root", bounds_from(0, 0, 320, 240));
  expect_bounds(frame, "title-bar", bounds_from(0, 0, 320, 36));
  // 36 px bar with a 1 px bottom border: the content box is 35 high.
  expect_bounds(frame, "title-icon", bounds_from(6, 9.5f, 16, 16));
  expect_bounds(frame, "tool-close", bounds_from(290, 5.5f, 24, 24));
  expect_bounds(frame, "close-icon", bounds_from(294, 9.5f, 16, 16));
  auto title = element_bounds(frame, "title");
  ASSERT_TRUE(title);
  EXPECT_FLOAT_EQ(title->origin.x, 28);
  EXPECT_FLOAT_EQ(title->origin.y, 7);  // (35 - 21) / 2
  EXPECT_FLOAT_EQ(title->size.height, 21);

  expect_bounds(frame, "list", bounds_from(0, 36, 320, 204));
  for (int i = 0; i < 3; ++i) {
    std::string row = "row-" + std::to_string(i);
    float y = 44 + 36.0f * static_cast<float>(i);
    expect_bounds(frame, row, bounds_from(8, y, 304, 32));
    // 304 - 2 x 8 padding - 16 icon - 8 gap = 264.
    expect_bounds(frame, row + "-text", bounds_from(40, y + 5.5f, 264, 21));
  }
  expect_bounds(frame, "overlay", bounds_from(278, 198, 32, 32));
  EXPECT_EQ(element_bounds_at(frame, "list/row-2/row-2-text"), bounds_from(40, 121.5f, 264, 21));

  auto texts = frame_texts(frame);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0].id_path, "root/title-bar/title");
  EXPECT_EQ(texts[0].text, "剪贴板 History");
  EXPECT_EQ(texts[1].id_path, "root/list/row-0/row-0-text");
  EXPECT_EQ(texts[1].text, "第一条 first entry");
  EXPECT_EQ(texts[2].text, "second");
  // The long row is cut to the row's width and ends in an ellipsis.
  EXPECT_TRUE(texts[3].text.ends_with("…")) << texts[3].text;
  EXPECT_LT(texts[3].text.size(), 60u);
  EXPECT_EQ(texts[3].color, rgb(0x374151));

  std::string json = element_tree_json(frame);
  EXPECT_NE(json.find("\"id\":\"overlay\",\"bounds\":[278,198,32,32]"), std::string::npos) << json;

  auto path = TestAppContext::screenshot_dir() / "sample_view.png";
  ASSERT_TRUE(cx.save_screenshot(window, path));
  EXPECT_TRUE(std::filesystem::exists(path));
  std::cout << "screenshot: " << path << "\n";
}

TEST_F(ViewTest, PaintOrderIconsAndHover) {
  Window& window = open_sample({"one", "two"});
  const DisplayList& list = window.last_frame().display_list;
  // Icons become masks; the overlay's shadows paint before its box.
  std::size_t masks = 0, shadows = 0, glyphs = 0;
  for (const DisplayCmd& cmd : list.commands()) {
    masks += std::holds_alternative<MaskCmd>(cmd);
    shadows += std::holds_alternative<ShadowCmd>(cmd);
    glyphs += std::holds_alternative<GlyphsCmd>(cmd);
  }
  EXPECT_EQ(masks, 5u);  // title icon, close, two pins, arrow
  EXPECT_EQ(shadows, 2u);
  EXPECT_GE(glyphs, 3u);
  // The root clips its children: the arrow is the last thing before the clip ends.
  EXPECT_TRUE(std::holds_alternative<PopClipCmd>(list.commands().back()));
  EXPECT_TRUE(std::holds_alternative<MaskCmd>(list.commands()[list.size() - 2]));

  // Pointer over row 1: its hover background and its group-hover text
  // colour apply; row 0 stays as it was.
  cx.simulate_mouse_move(window, {100, 90});
  EXPECT_EQ(window.frame_count(), 2u);
  auto texts = frame_texts(window.last_frame());
  EXPECT_EQ(texts[1].color, rgb(0x374151));
  EXPECT_EQ(texts[2].color, rgb(0x111827));
  // Moving inside the same row draws nothing new.
  cx.simulate_mouse_move(window, {120, 92});
  EXPECT_EQ(window.frame_count(), 2u);
  EXPECT_EQ(window.cursor_style(), CursorStyle::Arrow);
  cx.simulate_mouse_move(window, {300, 15});
  EXPECT_EQ(window.cursor_style(), CursorStyle::PointingHand);

  // Icons take the text colour of where they are.
  const MaskCmd* pin = nullptr;
  for (const DisplayCmd& cmd : window.last_frame().display_list.commands()) {
    if (auto* m = std::get_if<MaskCmd>(&cmd); m && m->bounds.left() == 16) pin = m;
  }
  ASSERT_NE(pin, nullptr);
  EXPECT_EQ(pin->color, rgb(0x6B7280));
}

TEST_F(ViewTest, LineClampAndOpacity) {
  struct Clamped {
    AnyElement render(Window&, Context<Clamped>&) {
      return div()
          .flex_col()
          .items_start()
          .text_size(10)
          .line_height(px(15))
          .child(div().w(60).opacity(0.5f).child(
              text("one two three four five six seven eight nine ten").id("clamped").line_clamp(2)))
          .child(text("after").id("after"));
    }
  };
  Window& window = cx.open_window<Clamped>({}, [](Window&, App& app) { return app.new_entity<Clamped>([] { return Clamped{}; }); });
  const Frame& frame = window.last_frame();
  auto clamped = element_bounds(frame, "clamped");
  ASSERT_TRUE(clamped);
  EXPECT_EQ(*clamped, bounds_from(0, 0, 60, 30));
  EXPECT_EQ(element_bounds(frame, "after")->origin, (Point{0, 30}));
  std::set<float> glyph_rows;
  bool opacity = false;
  for (const DisplayCmd& cmd : frame.display_list.commands()) {
    if (auto* g = std::get_if<GlyphsCmd>(&cmd); g && g->origin.y == 0) {
      for (QPointF p : g->run.positions()) glyph_rows.insert(static_cast<float>(p.y()));
    }
    if (auto* o = std::get_if<PushOpacityCmd>(&cmd)) opacity = o->opacity == 0.5f;
  }
  EXPECT_EQ(glyph_rows.size(), 2u);  // two baselines painted, the rest clamped
  EXPECT_TRUE(opacity);
}

TEST_F(ViewTest, UnknownSvgDrawsNothingAndScaleFactorSizesMasks) {
  struct Icons {
    AnyElement render(Window&, Context<Icons>&) {
      return div().flex_row().child(svg("missing.svg").size(16)).child(svg("pin.svg").size(16));
    }
  };
  cx.headless_host()->set_scale_factor(2);
  Window& window = cx.open_window<Icons>({}, [](Window&, App& app) { return app.new_entity<Icons>([] { return Icons{}; }); });
  EXPECT_FLOAT_EQ(window.scale_factor(), 2);
  std::vector<const MaskCmd*> masks;
  for (const DisplayCmd& cmd : window.last_frame().display_list.commands()) {
    if (auto* m = std::get_if<MaskCmd>(&cmd)) masks.push_back(m);
  }
  ASSERT_EQ(masks.size(), 1u);
  EXPECT_EQ(masks[0]->mask.width(), 32);
  EXPECT_EQ(masks[0]->bounds, bounds_from(16, 0, 16, 16));
  QImage image = window.render_image();
  EXPECT_EQ(image.width(), 800);
}

TEST_F(ViewTest, ImageFallbackAndCoverFit) {
  auto pixels = std::make_shared<DecodedImage>();
  pixels->id = 7;
  pixels->width = 40;
  pixels->height = 20;
  pixels->rgba.assign(40 * 20 * 4, 0xFF);
  struct Images {
    std::shared_ptr<const DecodedImage> pixels;
    AnyElement render(Window&, Context<Images>&) {
      return div()
          .flex_row()
          .items_start()
          .child(img(pixels).id("cover").size(20).object_fit(ObjectFit::Cover).rounded(4))
          .child(img(std::string("broken.png")).id("broken").with_fallback([] { return text("Image failed to load").id("fallback"); }))
          .child(img(pixels).id("natural"))
          .child(img(std::string("thumb.png")).id("asset"));
    }
  };
  // A PNG asset of 12x6 pixels.
  QImage png(12, 6, QImage::Format_ARGB32);
  png.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  png.save(&buffer, "PNG");
  auto assets = test_assets();
  assets->add("thumb.png", bytes.toStdString());
  assets->add("broken.png", "not a png");
  cx.app().set_asset_source(assets);
  Window& window = cx.open_window<Images>({}, [&](Window&, App& app) {
    return app.new_entity<Images>([&] { return Images{pixels}; });
  });
  EXPECT_EQ(element_bounds(window.last_frame(), "asset")->size, (Size{12, 6}));
  const Frame& frame = window.last_frame();
  EXPECT_EQ(element_bounds(frame, "cover"), bounds_from(0, 0, 20, 20));
  auto fallback = element_bounds(frame, "fallback");
  ASSERT_TRUE(fallback);
  EXPECT_FLOAT_EQ(fallback->origin.x, 20);
  auto natural = element_bounds(frame, "natural");
  ASSERT_TRUE(natural);
  EXPECT_EQ(natural->size, (Size{40, 20}));
  const ImageCmd* cover = nullptr;
  for (const DisplayCmd& cmd : frame.display_list.commands()) {
    if (auto* i = std::get_if<ImageCmd>(&cmd); i && i->bounds.size.width == 20) cover = i;
  }
  ASSERT_NE(cover, nullptr);
  // A 40x20 picture covering a 20x20 box shows its middle 20x20.
  EXPECT_EQ(cover->source, QRectF(10, 0, 20, 20));
}

TEST_F(ViewTest, CanvasGetsItsBoundsAndPaints) {
  struct Painted {
    std::vector<Bounds>* seen;
    AnyElement render(Window&, Context<Painted>&) {
      auto* out = seen;
      return div().padding(10).child(canvas<int>(
          [out](Bounds b, Window&, App&) {
            out->push_back(b);
            return 42;
          },
          [](Bounds b, int& state, Window& w, App&) {
            EXPECT_EQ(state, 42);
            w.paint_quad(QuadCmd{b, rgb(0xFF0000), {}, {}, {}});
          }).w(50).h(20));
    }
  };
  std::vector<Bounds> seen;
  Window& window = cx.open_window<Painted>({}, [&](Window&, App& app) {
    return app.new_entity<Painted>([&] { return Painted{&seen}; });
  });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], bounds_from(10, 10, 50, 20));
  const auto& cmds = window.last_frame().display_list.commands();
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(std::get<QuadCmd>(cmds[0]).bounds, bounds_from(10, 10, 50, 20));
}

}  // namespace
}  // namespace vantrell::ui
