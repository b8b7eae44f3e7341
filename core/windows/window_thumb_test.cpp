#include "core/windows/window_thumb.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/image/image_decode.h"
#include "core/windows/foreign_windows_fixture.h"
#include "core/windows/window_thumb_encode.h"
#include "platform/window_system.h"

namespace vantrell {
namespace {

namespace p = platform;
using namespace std::chrono_literals;

// 32-bit pixels (blue, green, red, unused) of a picture with `dark` dark
// pixels first and bright ones after.
std::vector<std::uint8_t> picture(std::uint32_t width, std::uint32_t height, std::size_t dark) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 200);
  for (std::size_t i = 0; i < dark; ++i) {
    pixels[i * 4] = 17;
    pixels[i * 4 + 1] = 0;
    pixels[i * 4 + 2] = 17;
  }
  return pixels;
}

void paint_gradient(std::int32_t w, std::int32_t h, std::uint8_t* px) {
  for (std::int32_t y = 0; y < h; ++y) {
    for (std::int32_t x = 0; x < w; ++x) {
      std::uint8_t* p = px + (static_cast<std::size_t>(y) * w + x) * 4;
      p[0] = static_cast<std::uint8_t>(x);
      p[1] = static_cast<std::uint8_t>(y);
      p[2] = 180;
    }
  }
}

image::RgbaImage decode(const std::vector<std::uint8_t>& jpeg) {
  auto decoded = image::decode_jpeg(jpeg);
  EXPECT_TRUE(decoded) << (decoded ? "" : decoded.error().to_string());
  return decoded ? *decoded : image::RgbaImage{};
}

TEST(ThumbnailEncode, DarknessThresholdIsNinetyPercent) {
  EXPECT_TRUE(is_mostly_black(picture(10, 10, 90), 10, 10));
  EXPECT_FALSE(is_mostly_black(picture(10, 10, 89), 10, 10));
  EXPECT_FALSE(is_mostly_black(picture(10, 10, 100), 0, 10));
  // Samples beyond a short buffer do not count.
  std::vector<std::uint8_t> short_buffer = picture(10, 1, 10);
  EXPECT_TRUE(is_mostly_black(short_buffer, 10, 10));
}

TEST(ThumbnailEncode, SizesAndBaselineJpegWithoutSubsampling) {
  EXPECT_EQ(thumbnail_size(1680, 1050), (std::pair<std::uint32_t, std::uint32_t>{420, 263}));
  EXPECT_EQ(thumbnail_size(300, 200), (std::pair<std::uint32_t, std::uint32_t>{300, 200}));
  EXPECT_EQ(thumbnail_size(10000, 8), (std::pair<std::uint32_t, std::uint32_t>{420, 1}));
  for (auto [w, h] : {std::pair<std::uint32_t, std::uint32_t>{1680, 1050}, {300, 200}, {421, 9}}) {
    const auto jpeg = encode_thumbnail_jpeg(picture(w, h, 0), w, h);
    ASSERT_TRUE(jpeg);
    const image::RgbaImage back = decode(*jpeg);
    const auto [tw, th] = thumbnail_size(w, h);
    EXPECT_EQ(back.width, tw);
    EXPECT_EQ(back.height, th);
    // Baseline frame, three components each sampled 1x1; the first
    // luminance quantiser entry of quality 70 is (16 x 60 + 50) / 100 = 10.
    const std::uint8_t sof0[] = {0xFF, 0xC0};
    const auto sof = std::search(jpeg->begin(), jpeg->end(), std::begin(sof0), std::end(sof0));
    ASSERT_NE(sof, jpeg->end());
    const std::size_t at = static_cast<std::size_t>(sof - jpeg->begin());
    EXPECT_EQ((*jpeg)[at + 9], 3);
    for (int c = 0; c < 3; ++c) EXPECT_EQ((*jpeg)[at + 11 + c * 3], 0x11);
    const std::uint8_t dqt[] = {0xFF, 0xDB};
    const auto q = std::search(jpeg->begin(), jpeg->end(), std::begin(dqt), std::end(dqt));
    ASSERT_NE(q, jpeg->end());
    EXPECT_EQ(*(q + 5), 10);
  }
  EXPECT_FALSE(encode_thumbnail_jpeg(std::vector<std::uint8_t>(10), 10, 10));
}

TEST(ThumbnailEncode, TriangleResizeKeepsFlatColourAndAverages) {
  RgbPixels flat{8, 8, std::vector<std::uint8_t>(8 * 8 * 3, 77)};
  const RgbPixels small = resize_triangle(flat, 2, 2);
  EXPECT_EQ(small.rgb, std::vector<std::uint8_t>(2 * 2 * 3, 77));
  // Two columns, black and white, shrunk to one: the mean.
  RgbPixels stripes{2, 1, {0, 0, 0, 255, 255, 255}};
  EXPECT_EQ(resize_triangle(stripes, 1, 1).rgb, (std::vector<std::uint8_t>{128, 128, 128}));
}

class WindowThumbTest : public ::testing::Test, public testing::ForeignWindowsFixture {
 protected:
  p::Hwnd painted(p::Rect rect, void (*painter)(std::int32_t, std::int32_t, std::uint8_t*) = paint_gradient) {
    p::sim::ProgramWindowSpec spec;
    spec.pid = session().create_program("C:\\Apps\\app.exe");
    spec.title = "App";
    spec.rect = rect;
    const p::Hwnd h = session().create_program_window(spec);
    if (painter != nullptr) session().set_painter(h, painter);
    return h;
  }
  std::optional<std::pair<std::uint32_t, std::uint32_t>> size_of(const std::optional<std::vector<std::uint8_t>>& jpeg) {
    if (!jpeg) return std::nullopt;
    const image::RgbaImage img = decode(*jpeg);
    return std::pair{img.width, img.height};
  }
  ThumbnailServices services(Clock* clock, OwnerPrintBody body = {}) {
    return ThumbnailServices{context, clock, std::move(body), {}, {}};
  }
};

TEST_F(WindowThumbTest, CapturesWindowsOnTheirMonitorWithinTheSizeRules) {
  ManualClock clock;
  WindowThumbnails thumbs(services(&clock));
  const p::Hwnd big = painted({0, 0, 1680, 1050});
  EXPECT_EQ(size_of(thumbs.window_thumbnail(big, 1000)), (std::pair<std::uint32_t, std::uint32_t>{420, 263}));
  const p::Hwnd narrow = painted({100, 100, 400, 300});
  EXPECT_EQ(size_of(thumbs.window_thumbnail(narrow, 10)), (std::pair<std::uint32_t, std::uint32_t>{300, 200}));
  EXPECT_FALSE(thumbs.window_thumbnail(painted({0, 0, 7, 500}), 420));
  EXPECT_FALSE(thumbs.window_thumbnail(0, 420));
  EXPECT_EQ(thumbs.free_capture_slots(), 2);

  // A window that paints nothing, or paints black, gives no picture.
  EXPECT_FALSE(thumbs.window_thumbnail(painted({0, 0, 200, 200}, nullptr), 420));
  EXPECT_FALSE(thumbs.window_thumbnail(
      painted({0, 0, 200, 200}, [](std::int32_t w, std::int32_t h, std::uint8_t* px) {
        std::fill(px, px + static_cast<std::size_t>(w) * h * 4, std::uint8_t{5});
      }),
      420));
  // Content only the full-content print shows is still found.
  const p::Hwnd composed = painted({0, 0, 200, 200});
  session().set_print_needs_full_content(composed, true);
  EXPECT_TRUE(thumbs.window_thumbnail(composed, 420));
}

TEST_F(WindowThumbTest, TooLargeWindowsAreRefused) {
  p::sim::MonitorState monitor;
  monitor.monitor = {0, 0, 5000, 4000};
  monitor.work = monitor.monitor;
  session().set_monitors({monitor});
  WindowThumbnails thumbs(services(nullptr));
  EXPECT_FALSE(thumbs.capture_window_thumbnail(painted({0, 0, 4000, 3000})));
  EXPECT_EQ(thumbs.free_capture_slots(), 2);
}

TEST_F(WindowThumbTest, FreshPicturesComeFromTheCacheUpToWidth460) {
  ManualClock clock;
  WindowThumbnails thumbs(services(&clock));
  const p::Hwnd w = painted({0, 0, 400, 300});
  thumbs.store_window_thumbnail(w, {1, 2, 3});
  EXPECT_EQ(thumbs.window_thumbnail(w, 460), (std::vector<std::uint8_t>{1, 2, 3}));
  const auto wide = thumbs.window_thumbnail(w, 461);
  ASSERT_TRUE(wide);
  EXPECT_NE(*wide, (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(thumbs.window_thumbnail(w, 300), wide);
  clock.advance(12s);
  const auto stale = thumbs.window_thumbnail(w, 300);
  EXPECT_TRUE(stale);

  // Minimised: the cached picture however old, or none.
  thumbs.store_window_thumbnail(w, {9});
  clock.advance(1h);
  session().user_minimize(w);
  EXPECT_EQ(thumbs.window_thumbnail(w, 420), (std::vector<std::uint8_t>{9}));
  const p::Hwnd never = painted({0, 0, 100, 100});
  session().user_minimize(never);
  EXPECT_FALSE(thumbs.window_thumbnail(never, 420));
  EXPECT_FALSE(thumbs.refresh_window_thumbnail(w, 20s));

  // A window that is gone loses its picture.
  session().destroy_window(w);
  EXPECT_FALSE(thumbs.window_thumbnail(w, 420));
  EXPECT_FALSE(thumbs.cached_window_thumbnail(w));
}

TEST_F(WindowThumbTest, RefreshHonoursTheMaximumAgeAndHeadless) {
  ManualClock clock;
  WindowThumbnails thumbs(services(&clock));
  const p::Hwnd w = painted({0, 0, 400, 300});
  EXPECT_TRUE(thumbs.refresh_window_thumbnail(w, 20s));
  EXPECT_FALSE(thumbs.refresh_window_thumbnail(w, 20s));
  clock.advance(20s);
  EXPECT_TRUE(thumbs.refresh_window_thumbnail(w, 20s));
  headless = true;
  clock.advance(1h);
  EXPECT_FALSE(thumbs.refresh_window_thumbnail(w, 20s));
  EXPECT_TRUE(thumbs.window_thumbnail(w, 420));  // the cached picture only
}

TEST_F(WindowThumbTest, TheFortyNinthWindowEvictsTheLeastRecentlyUsed) {
  ManualClock clock;
  WindowThumbnails thumbs(services(&clock));
  for (p::Hwnd h = 1; h <= 48; ++h) {
    thumbs.store_window_thumbnail(h, {static_cast<std::uint8_t>(h)});
    clock.advance(1ms);
  }
  EXPECT_TRUE(thumbs.cached_window_thumbnail(1));  // now the most recent read
  clock.advance(1ms);
  thumbs.store_window_thumbnail(49, {49});
  EXPECT_EQ(thumbs.cached_count(), 48u);
  EXPECT_TRUE(thumbs.cached_window_thumbnail(1));
  EXPECT_FALSE(thumbs.cached_window_thumbnail(2));
  thumbs.store_window_thumbnail(50, {});
  EXPECT_FALSE(thumbs.cached_window_thumbnail(50));
}

TEST_F(WindowThumbTest, TrackingQueuesListableWindowsAndDropsGoneOnes) {
  std::vector<p::Hwnd> queued;
  ThumbnailServices with_queue = services(nullptr);
  with_queue.queue_warmup = [&](p::Hwnd h) { queued.push_back(h); };
  WindowThumbnails thumbs(std::move(with_queue));
  thumbs.track_window(0);
  EXPECT_TRUE(queued.empty());
  const p::Hwnd kept = painted({0, 0, 200, 200});
  thumbs.store_window_thumbnail(kept, {1});
  thumbs.store_window_thumbnail(0x7777, {2});  // no such window
  thumbs.refresh_thumbnail_tracking();
  EXPECT_EQ(thumbs.cached_count(), 1u);
  EXPECT_NE(std::find(queued.begin(), queued.end(), kept), queued.end());
  queued.clear();
  headless = true;
  thumbs.track_window(kept);
  thumbs.refresh_thumbnail_tracking();
  EXPECT_TRUE(queued.empty());
}

// An owner-print body that hangs until released.
struct HungPrinter {
  std::mutex mutex;
  std::condition_variable cv;
  bool released = false;
  int started = 0;
  OwnerPrintBody body() {
    return [this](p::Hwnd, std::int32_t, std::int32_t) -> std::optional<std::vector<std::uint8_t>> {
      std::unique_lock lock(mutex);
      ++started;
      cv.wait(lock, [&] { return released; });
      return std::nullopt;
    };
  }
  void release() {
    std::lock_guard lock(mutex);
    released = true;
    cv.notify_all();
  }
};

TEST_F(WindowThumbTest, OwnerPrintForWindowsPartlyOffTheirMonitor) {
  std::vector<std::uint8_t> answer = picture(200, 100, 0);
  int asked = 0;
  WindowThumbnails thumbs(services(nullptr, [&](p::Hwnd, std::int32_t w, std::int32_t h) {
    ++asked;
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 100);
    return std::optional<std::vector<std::uint8_t>>(answer);
  }));
  const p::Hwnd off = painted({1800, 0, 2000, 100});
  EXPECT_EQ(size_of(thumbs.capture_window_thumbnail(off)), (std::pair<std::uint32_t, std::uint32_t>{200, 100}));
  EXPECT_EQ(asked, 1);
  answer = picture(200, 100, 200 * 100);  // black: refused
  EXPECT_FALSE(thumbs.capture_window_thumbnail(off));
  EXPECT_EQ(thumbs.free_capture_slots(), 2);

  // Nothing printed: direct printing takes over.
  WindowThumbnails fallback(services(nullptr, [](p::Hwnd, std::int32_t, std::int32_t) {
    return std::optional<std::vector<std::uint8_t>>();
  }));
  EXPECT_TRUE(fallback.capture_window_thumbnail(off));
  EXPECT_EQ(fallback.free_capture_slots(), 2);
}

TEST_F(WindowThumbTest, HungWindowsHoldTheSlotsAndRequestsFallBackToTheCache) {
  HungPrinter printer;
  WindowThumbnails thumbs(services(nullptr, printer.body()));
  const p::Hwnd a = painted({1800, 0, 2000, 100});
  const p::Hwnd b = painted({1800, 200, 2000, 300});
  thumbs.store_window_thumbnail(a, {0xA});
  thumbs.store_window_thumbnail(b, {0xB});

  // Wider than 460: always a new capture, which gives up after a second.
  EXPECT_EQ(thumbs.window_thumbnail(a, 600), (std::vector<std::uint8_t>{0xA}));
  EXPECT_EQ(thumbs.window_thumbnail(b, 600), (std::vector<std::uint8_t>{0xB}));
  EXPECT_EQ(thumbs.free_capture_slots(), 0);

  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(thumbs.window_thumbnail(a, 600), (std::vector<std::uint8_t>{0xA}));
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, 120ms);
  EXPECT_LT(waited, 1s);
  EXPECT_EQ(printer.started, 2);

  printer.release();
  for (int i = 0; i < 200 && thumbs.free_capture_slots() != 2; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(thumbs.free_capture_slots(), 2);
}

}  // namespace
}  // namespace vantrell
