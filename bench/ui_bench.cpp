// Layout and paint of a frame of a 50-row history-like list into an image.
// Goal: under 4 ms per frame on one core, and no growth of the heap over
// 1,000 frames (reported as the counter heap_growth_bytes).
#include <malloc.h>

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "ui/framework/test_app.h"
#include "ui/framework/ui.h"

namespace {

using namespace vantrell::ui;

constexpr const char* kIcon =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 16\" fill=\"none\" stroke=\"currentColor\" "
    "stroke-width=\"1\"><rect x=\"4.5\" y=\"2.5\" width=\"7\" height=\"6\" rx=\"1\"/><path d=\"M8 8.5v5\"/></svg>";

struct ListView {
  std::vector<std::string> rows;
  AnyElement render(Window&, Context<ListView>&) {
    Div list = div().id("list").flex_col().flex_1().min_h(0).padding(8).gap(4).overflow_hidden();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      std::string id = "row-" + std::to_string(i);
      list.child(div()
                     .id(id)
                     .group("history-row-" + std::to_string(i))
                     .flex_row()
                     .items_center()
                     .h(32)
                     .padding_x(9)
                     .gap(8)
                     .rounded(6)
                     .bg(rgb(0xF3F4F6))
                     .hover([](Style& s) { s.background = rgb(0xE5E7EB); })
                     .child(div()
                                .size(18)
                                .flex_none()
                                .rounded(9999)
                                .bg(rgb(0xDBEAFE))
                                .flex()
                                .items_center()
                                .justify_center()
                                .text_size(11)
                                .child(text(std::to_string(i % 10))))
                     .child(svg("pin.svg").size(16).flex_none().text_color(rgb(0x6B7280)))
                     .child(text(rows[i]).flex_1().min_w(0).whitespace_nowrap().text_ellipsis())
                     .child(text("3 分钟前").text_size(12).text_color(rgb(0x9CA3AF)).flex_none()));
    }
    return div()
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
                   .flex_row()
                   .items_center()
                   .h(36)
                   .flex_none()
                   .padding_x(6)
                   .gap(6)
                   .border_bottom(1)
                   .border_color(rgb(0xE5E7EB))
                   .child(text("剪贴板"))
                   .child(div().flex_1())
                   .child(svg("pin.svg").size(16)))
        .child(list)
        .child(div()
                   .absolute()
                   .right(10)
                   .bottom(10)
                   .size(32)
                   .rounded(9999)
                   .bg(rgb(0xFFFFFF))
                   .shadow({{rgba(0x0000001A), {0, 4}, 6, -1}, {rgba(0x0000001A), {0, 2}, 4, -2}}));
  }
};

struct Fixture {
  TestAppContext cx;
  Window* window = nullptr;
  QImage image;
  DisplayListPainter painter;

  Fixture() {
    auto assets = std::make_shared<MapAssetSource>();
    assets->add("pin.svg", kIcon);
    cx.app().set_asset_source(assets);
    std::vector<std::string> rows;
    for (int i = 0; i < 50; ++i) {
      rows.push_back(i % 3 == 0 ? "剪贴板历史 第 " + std::to_string(i) + " 条：一段较长的中文内容，会在行尾被截断显示"
                                : "clipboard entry " + std::to_string(i) + ": https://example.test/some/long/path?q=" +
                                      std::to_string(i * 7919));
    }
    WindowOptions options;
    options.bounds = bounds_from(0, 0, 420, 1900);
    window = &cx.open_window<ListView>(options, [&](Window&, App& app) {
      return app.new_entity<ListView>([&] { return ListView{rows}; });
    });
    image = QImage(420, 1900, QImage::Format_ARGB32_Premultiplied);
  }

  void frame() {
    window->draw();
    image.fill(Qt::white);
    QPainter p(&image);
    painter.paint(window->last_frame().display_list, p, 1.0f);
    p.end();
    painter.finish_frame();
  }
};

void BM_ListFrame(benchmark::State& state) {
  Fixture f;
  for (int i = 0; i < 10; ++i) f.frame();
  for (auto _ : state) {
    f.frame();
    benchmark::DoNotOptimize(f.image.constBits());
  }
  state.counters["elements"] = static_cast<double>(f.window->layout_engine().node_count());
}
BENCHMARK(BM_ListFrame)->Unit(benchmark::kMillisecond);

constexpr int kMeasuredFrames = 1000;
void BM_ThousandFramesHeapGrowth(benchmark::State& state) {
  Fixture f;
  // Warm up until the font, glyph and frame caches have settled.
  for (int i = 0; i < 2000; ++i) f.frame();
  double growth = 0;
  for (auto _ : state) {
    malloc_trim(0);
    auto before = mallinfo2().uordblks;
    for (int i = 0; i < kMeasuredFrames; ++i) f.frame();
    malloc_trim(0);
    auto after = mallinfo2().uordblks;
    growth = static_cast<double>(after) - static_cast<double>(before);
  }
  state.counters["heap_growth_bytes"] = growth;
}
BENCHMARK(BM_ThousandFramesHeapGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
