// Layout and paint of a frame of a 50-row history-like list into an image.
// Goal: under 4 ms per frame on one core, and no growth of the heap over
// 1,000 frames (reported as the counter heap_growth_bytes).
//
// Key dispatch: 10,000 keystrokes through a stack of 6 key contexts.
// Goal: under 20 µs per keystroke (counter per_keystroke, in seconds).
//
// Virtual list: a 100,000-row list scrolled by one page per frame, frame
// drawn and painted into an image. Goal: under 4 ms per frame.
//
// List reconcile: 100,000 unique row keys of which 1% are inserted, 1%
// removed and 1% moved, reconciled into a 100,000-row list (alternately
// forth and back). Goal: under 12 ms per reconcile on one core.
#include <malloc.h>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <QImage>
#include <QPainter>

#include "ui/framework/keymap.h"
#include "ui/framework/test_app.h"
#include "ui/framework/ui.h"
#include "ui/framework/virtual_list.h"
#include "ui/toolkit/list_reconcile.h"

VANTRELL_ACTION(bench_keys, Down)
VANTRELL_ACTION(bench_keys, Home)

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

// ---- key dispatch ----

// Six nested elements, each with a key context and handlers; the innermost
// has the focus.
struct Nest {
  FocusHandle focus;
  int handled = 0;
  AnyElement render(Window&, Context<Nest>& cx) {
    AnyElement inner;
    for (int depth = 5; depth >= 0; --depth) {
      Div level = div().size_full();
      if (depth == 5) {
        level.key_context("L5 Editor").track_focus(focus);
      } else {
        level.key_context(fmt::format("L{}", depth)).child(inner);
      }
      level.on_action<bench_keys::Down>(cx.listener([](Nest& n, const auto&, Window&, auto&) { ++n.handled; }))
          .on_action<bench_keys::Home>(cx.listener([](Nest& n, const auto&, Window&, auto&) { ++n.handled; }))
          .on_key_down(cx.listener([](Nest& n, const KeyDownEvent&, Window&, auto&) { ++n.handled; }));
      inner = level;
    }
    return inner;
  }
};

void BM_KeystrokeDispatch(benchmark::State& state) {
  TestAppContext cx;
  Keymap& keys = cx.app().keymap();
  // A keymap of the size the views add: 72 bindings over the contexts.
  const char* names[] = {"down", "up", "left", "right", "home", "end", "pageup", "pagedown", "a", "c", "v", "x"};
  for (int i = 0; i < 72; ++i) {
    std::string ks = fmt::format("{}{}", i % 3 == 0 ? "ctrl-" : i % 3 == 1 ? "shift-" : "", names[i % 12]);
    std::string context = fmt::format("L{}{}", i % 6, i % 4 == 0 ? " && !Modal" : "");
    if (i % 2 == 0) {
      (void)keys.bind<bench_keys::Down>(ks, context);
    } else {
      (void)keys.bind<bench_keys::Home>(ks, context);
    }
  }
  (void)keys.bind<bench_keys::Down>("down", "L1");
  (void)keys.bind<bench_keys::Home>("home", "L5 && Editor");
  Entity<Nest> nest;
  Window& window = cx.open_window<Nest>({}, [&](Window&, App& app) {
    nest = app.new_entity<Nest>([&] { return Nest{app.focus_handle()}; });
    return nest;
  });
  nest.read(cx.app()).focus.focus(window);
  cx.run_until_parked();
  const std::vector<KeyDownEvent> strokes = {
      KeyDownEvent{*Keystroke::parse("down")}, KeyDownEvent{*Keystroke::parse("home")},
      KeyDownEvent{*Keystroke::parse("ctrl-a")}, KeyDownEvent{*Keystroke::parse("f7")},  // unbound: raw listeners
  };
  constexpr int kStrokes = 10'000;
  for (auto _ : state) {
    for (int i = 0; i < kStrokes; ++i) window.dispatch_event(strokes[static_cast<std::size_t>(i) % strokes.size()]);
  }
  // Seconds per keystroke, printed with an SI prefix ("2.5u" is 2.5 µs).
  state.counters["per_keystroke"] = benchmark::Counter(
      kStrokes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  benchmark::DoNotOptimize(nest.read(cx.app()).handled);
}
BENCHMARK(BM_KeystrokeDispatch)->Unit(benchmark::kMillisecond);

// ---- virtual list ----

struct LongList {
  ListState state;
  std::vector<std::string> rows;
  AnyElement render(Window&, Context<LongList>&) {
    return div()
        .size_full()
        .flex_col()
        .font_family("Microsoft YaHei UI")
        .text_size(14)
        .bg(rgb(0xFFFFFF))
        .child(list(state, [this](std::size_t ix, Window&, App&) -> AnyElement {
                 return div()
                     .flex_row()
                     .items_center()
                     .h(ix % 5 == 0 ? 48 : 32)
                     .padding_x(8)
                     .gap(8)
                     .hover([](Style& s) { s.background = rgb(0xE5E7EB); })
                     .child(svg("pin.svg").size(16).flex_none())
                     .child(text(rows[ix % rows.size()]).flex_1().min_w(0).whitespace_nowrap().text_ellipsis())
                     .child(text(std::to_string(ix)).text_size(12).flex_none());
               }).flex_1());
  }
};

void BM_ListPageScroll(benchmark::State& state) {
  TestAppContext cx;
  auto assets = std::make_shared<MapAssetSource>();
  assets->add("pin.svg", kIcon);
  cx.app().set_asset_source(assets);
  std::vector<std::string> rows;
  for (int i = 0; i < 997; ++i) {
    rows.push_back(i % 3 == 0 ? "剪贴板历史 第 " + std::to_string(i) + " 条：一段较长的中文内容"
                              : "clipboard entry " + std::to_string(i) + ": https://example.test/path?q=" +
                                    std::to_string(i * 7919));
  }
  ListState list_state(100'000, ListAlignment::Top, 150);
  WindowOptions options;
  options.bounds = bounds_from(0, 0, 420, 720);
  Window& window = cx.open_window<LongList>(options, [&](Window&, App& app) {
    return app.new_entity<LongList>([&] { return LongList{list_state, rows}; });
  });
  QImage image(420, 720, QImage::Format_ARGB32_Premultiplied);
  DisplayListPainter painter;
  for (auto _ : state) {
    if (list_state.scroll_by(720) == 0) list_state.scroll_to({0, 0});
    window.draw();
    image.fill(Qt::white);
    QPainter p(&image);
    painter.paint(window.last_frame().display_list, p, 1.0f);
    p.end();
    painter.finish_frame();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["first_row"] = static_cast<double>(list_state.logical_scroll_top().item_ix);
}
BENCHMARK(BM_ListPageScroll)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

void BM_ListReconcile(benchmark::State& state) {
  constexpr std::size_t kRows = 100'000;
  constexpr std::size_t kStep = 100;  // 1% of the rows for each kind of change
  std::vector<std::string> before;
  before.reserve(kRows);
  for (std::size_t i = 0; i < kRows; ++i) before.push_back(fmt::format("item-{:08}", i));
  std::vector<std::string> after;
  std::vector<std::string> moved;
  after.reserve(kRows);
  for (std::size_t i = 0; i < kRows; ++i) {
    if (i % kStep == 7) continue;                      // removed
    if (i % kStep == 42) {                             // moved further down
      moved.push_back(before[i]);
      continue;
    }
    if (i % kStep == 13) after.push_back(fmt::format("new-{:08}", i));  // inserted
    after.push_back(before[i]);
    if (i % kStep == 99 && !moved.empty()) {
      after.push_back(moved.back());
      moved.pop_back();
    }
  }
  for (std::string& m : moved) after.push_back(std::move(m));
  ListState list(before.size());
  bool forth = true;
  for (auto _ : state) {
    if (forth) {
      reconcile_list(list, before, after);
    } else {
      reconcile_list(list, after, before);
    }
    forth = !forth;
  }
  state.counters["rows"] = static_cast<double>(after.size());
}
BENCHMARK(BM_ListReconcile)->Unit(benchmark::kMillisecond);

}  // namespace
