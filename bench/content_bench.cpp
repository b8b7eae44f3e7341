// Inline flow: building the flow of a 300-character row text with two
// links, a search hit and a colour value, and laying it out at 300 px with
// the window's text system. Goal: under 100 µs per row.
//
// Thumbnails: the display picture of a 4,000 x 3,000 JPEG read from the
// thumbnail cache (BM_ThumbnailCacheHit) against decoding and scaling the
// source (BM_ThumbnailSourceDecode). Goal: the hit at least 10 times faster.
#include <filesystem>

#include <benchmark/benchmark.h>

#include "core/image/testing/image_fixtures.h"
#include "platform/fs.h"
#include "platform/sim/temp_folder.h"
#include "ui/content/history_image_resources.h"
#include "ui/content/history_thumbnail_cache.h"
#include "ui/content/native_inline_flow.h"
#include "ui/content/native_inline_layout.h"
#include "ui/framework/style.h"
#include "ui/framework/test_app.h"
#include "ui/framework/text_system.h"

namespace {

using namespace vantrell;
using namespace vantrell::ui;

std::string row_text() {
  std::string text =
      "Release notes for the build at https://example.com/builds/2024/notes and the mirror "
      "https://mirror.example.org/notes; accent colour #3e7cf0 replaces the old one. ";
  while (text.size() < 300) text += "More words follow here to fill the row. ";
  return text.substr(0, 300);
}

void BM_InlineFlowLayout(benchmark::State& state) {
  ensure_gui_application();
  TextSystem text_system;
  TextStyle font;
  FrameworkTextMeasure measure(text_system, font);
  std::string text = row_text();
  ContentTextMetrics metrics{3, 300, 14, 1.5f};
  // The row's content text (links found, hit converted) is made once when
  // the row's content is built; the flow and its layout are what a row pays
  // for each render.
  ContentText content = make_content_text(text, {{4, 9}});
  for (auto _ : state) {
    auto items = color_text_flow_items(content);
    auto layout = layout_inline_flow(items, 300, metrics, true, measure);
    benchmark::DoNotOptimize(layout.height);
    text_system.finish_frame();
  }
}
BENCHMARK(BM_InlineFlowLayout)->Unit(benchmark::kMicrosecond);

struct ThumbnailFixture {
  platform::sim::TempFolder temp;
  std::unique_ptr<platform::FileSystem> fs;
  std::string display_key;
  HistoryImageHeader header;

  ThumbnailFixture() {
    std::filesystem::create_directories(std::filesystem::path(temp.path()) / "C");
    platform::DriveMap drives;
    drives.map_drive('C', std::filesystem::path(temp.path()) / "C");
    fs = std::make_unique<platform::FileSystem>(platform::FileSystem::Options{drives, "C:\\"});
    (void)fs->create_directory_all("C:\\Data");
    (void)fs->create_directory_all("C:\\Pics");
    auto jpeg = image::testing::encode_jpeg(image::testing::pattern_image(4000, 3000));
    (void)fs->write_file("C:\\Pics\\photo.jpg", std::string(jpeg.begin(), jpeg.end()));
    ManualClock clock;
    auto loaded = load_history_image(*fs, clock, HistoryImageRequest{"bench", "C:\\Pics\\photo.jpg", "C:\\Data", 300});
    header = probe_history_image(*fs, "C:\\Pics\\photo.jpg").value();
    display_key = history_display_key(header.source_key, 300);
  }
};

void BM_ThumbnailCacheHit(benchmark::State& state) {
  ThumbnailFixture fixture;
  for (auto _ : state) {
    auto folder = open_thumbnail_folder(*fixture.fs, "C:\\Data", false);
    auto hit = read_thumbnail_record(*fixture.fs, thumbnail_file_path(folder->path, fixture.display_key),
                                     fixture.display_key, 300);
    if (!hit) state.SkipWithError(hit.error().c_str());
    benchmark::DoNotOptimize(hit);
  }
}
BENCHMARK(BM_ThumbnailCacheHit)->Unit(benchmark::kMillisecond);

void BM_ThumbnailSourceDecode(benchmark::State& state) {
  ThumbnailFixture fixture;
  for (auto _ : state) {
    auto source = open_history_image_source(*fixture.fs, "C:\\Pics\\photo.jpg");
    auto header = read_image_header(*source);
    auto picture = render_display_thumbnail(*fixture.fs, std::move(*source), *header, 300);
    if (!picture) state.SkipWithError(picture.error().c_str());
    auto display = display_image_for_height(std::move(*picture), 300);
    benchmark::DoNotOptimize(display);
  }
}
BENCHMARK(BM_ThumbnailSourceDecode)->Unit(benchmark::kMillisecond);

}  // namespace
