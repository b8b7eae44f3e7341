#include <gtest/gtest.h>

#include <algorithm>

#include "platform/sim/sim_session.h"

namespace vantrell::platform::sim {
namespace {

// Captures a window the way thumbnails are taken: print it on black, and
// when it stays black, print it again on white; a window that stays white
// then painted nothing.
std::optional<std::vector<std::uint8_t>> capture(SimSession& s, Hwnd h, std::int32_t w, std::int32_t height) {
  const GdiHandle screen = s.get_dc(0);
  const GdiHandle mem = s.create_compatible_dc(screen);
  const GdiHandle bitmap = s.create_compatible_bitmap(screen, w, height);
  auto shot = [&](std::uint32_t rop) {
    const GdiHandle previous = s.select_object(mem, bitmap);
    s.pat_blt(mem, 0, 0, w, height, rop);
    s.send_message(h, kWmPrint, mem, kPrfNonClient | kPrfClient | kPrfEraseBkgnd | kPrfChildren);
    s.select_object(mem, previous);
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(w) * height * 4);
    BitmapInfoHeader header;
    header.width = w;
    header.height = -height;
    EXPECT_EQ(s.get_dib_bits(mem, bitmap, 0, height, bits.data(), header, kDibRgbColors), height);
    return bits;
  };
  auto all = [](const std::vector<std::uint8_t>& bits, std::uint8_t v) {
    for (std::size_t i = 0; i < bits.size(); i += 4) {
      if (bits[i] != v || bits[i + 1] != v || bits[i + 2] != v) return false;
    }
    return true;
  };
  std::optional<std::vector<std::uint8_t>> answer = shot(kRopBlackness);
  if (all(*answer, 0)) {
    answer = shot(kRopWhiteness);
    if (all(*answer, 255)) answer.reset();
  }
  s.delete_object(bitmap);
  s.delete_dc(mem);
  s.release_dc(0, screen);
  return answer;
}

Painter fill(std::uint8_t b, std::uint8_t g, std::uint8_t r) {
  return [=](std::int32_t w, std::int32_t h, std::uint8_t* px) {
    for (std::int32_t i = 0; i < w * h; ++i) {
      px[i * 4] = b;
      px[i * 4 + 1] = g;
      px[i * 4 + 2] = r;
    }
  };
}

TEST(SimGdi, PrintingAWindowTellsPaintedFromBlank) {
  auto s = SimSession::create();
  const auto pid = s->create_program("C:\\Apps\\paint.exe");
  ProgramWindowSpec spec;
  spec.pid = pid;
  spec.rect = {0, 0, 4, 3};
  const Hwnd red = s->create_program_window(spec);
  const Hwnd blank = s->create_program_window(spec);
  const Hwnd black = s->create_program_window(spec);
  s->set_painter(red, fill(0, 0, 255));
  s->set_painter(black, fill(0, 0, 0));

  const auto red_shot = capture(*s, red, 4, 3);
  ASSERT_TRUE(red_shot);
  EXPECT_EQ((*red_shot)[2], 255);
  EXPECT_FALSE(capture(*s, blank, 4, 3));
  const auto black_shot = capture(*s, black, 4, 3);
  ASSERT_TRUE(black_shot);  // the second capture, all black
  EXPECT_TRUE(std::all_of(black_shot->begin(), black_shot->end(), [](std::uint8_t v) { return v == 0; }));
}

TEST(SimGdi, TheScreenShowsTheTopWindow) {
  auto s = SimSession::create();
  const auto pid = s->create_program("C:\\Apps\\paint.exe");
  ProgramWindowSpec spec;
  spec.pid = pid;
  spec.rect = {0, 0, 10, 10};
  const Hwnd below = s->create_program_window(spec);
  spec.rect = {5, 5, 15, 15};
  const Hwnd above = s->create_program_window(spec);
  s->set_painter(below, fill(1, 1, 1));
  s->set_painter(above, fill(2, 2, 2));
  const GdiHandle screen = s->get_dc(0);
  const GdiHandle mem = s->create_compatible_dc(screen);
  const auto dib = s->create_dib_section(screen, 20, -20);
  ASSERT_TRUE(dib);
  s->select_object(mem, dib->bitmap);
  ASSERT_TRUE(s->bit_blt(mem, 0, 0, 20, 20, screen, 0, 0, kRopSrcCopy | kRopCaptureBlt));
  auto at = [&](int x, int y) { return dib->pixels[(y * 20 + x) * 4]; };
  EXPECT_EQ(at(1, 1), 1);
  EXPECT_EQ(at(7, 7), 2);
  EXPECT_EQ(at(12, 12), 2);
  EXPECT_EQ(at(18, 18), 0x90);  // the desktop
  EXPECT_EQ(s->bitmap_info(dib->bitmap)->height, -20);
  s->delete_dc(mem);
  EXPECT_TRUE(s->delete_object(dib->bitmap));
}

TEST(SimGdi, BitmapRowsComeOutInTheAskedOrder) {
  auto s = SimSession::create();
  const std::uint64_t b = s->create_program_bitmap(1, -3, {10, 0, 0, 0, 20, 0, 0, 0, 30, 0, 0, 0});
  EXPECT_EQ(s->bitmap_info(b)->height, -3);
  const GdiHandle dc = s->create_compatible_dc(0);
  std::uint8_t rows[12] = {};
  BitmapInfoHeader header;
  header.width = 1;
  header.height = 3;  // bottom-up
  EXPECT_EQ(s->get_dib_bits(dc, b, 0, 3, rows, header, kDibRgbColors), 3);
  EXPECT_EQ(rows[0], 30);
  EXPECT_EQ(rows[8], 10);
  header.compression = kBiBitfields;
  EXPECT_EQ(s->get_dib_bits(dc, b, 0, 3, rows, header, kDibRgbColors), 0);
  s->fail_next(SimOp::CreateCompatibleDc, kErrorNotEnoughMemory);
  EXPECT_EQ(s->create_compatible_dc(0), 0u);
  s->delete_dc(dc);
}

TEST(SimMonitors, ScaleAndNearestMonitor) {
  auto s = SimSession::create();
  s->set_monitors({MonitorState{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, true},
                   MonitorState{{1920, 0, 3840, 1440}, {1920, 0, 3840, 1400}, 144, true},
                   MonitorState{{-1280, 0, 0, 1024}, {-1280, 0, 0, 1024}, 96, false}});
  EXPECT_EQ(s->enum_display_monitors().size(), 3u);
  EXPECT_EQ(s->virtual_screen(), (Rect{-1280, 0, 3840, 1440}));
  const MonitorHandle right = s->monitor_from_point({5000, 100}, kMonitorDefaultToNearest);
  EXPECT_EQ(*s->dpi_for_monitor(right), 144u);
  EXPECT_EQ(s->monitor_info(right)->work, (Rect{1920, 0, 3840, 1400}));
  EXPECT_EQ(s->monitor_from_point({5000, 100}, kMonitorDefaultToNull), 0u);
  const MonitorHandle left = s->monitor_from_point({-10, 10}, kMonitorDefaultToNull);
  EXPECT_FALSE(s->monitor_info(left));  // unreadable
  EXPECT_TRUE(s->monitor_info(s->monitor_from_point({10, 10}, kMonitorDefaultToNull))->primary);

  s->set_notification_state(kQunsPresentationMode);
  EXPECT_EQ(*s->user_notification_state(), kQunsPresentationMode);
  s->fail_next(SimOp::NotificationState, kErrorAccessDenied);
  EXPECT_FALSE(s->user_notification_state());
  s->set_client_area_animation(false);
  EXPECT_FALSE(s->client_area_animation());
}

}  // namespace
}  // namespace vantrell::platform::sim
