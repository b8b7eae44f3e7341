// A window thumbnail from a full-screen capture: a 1680 x 1050 frame of
// 32-bit pixels shrunk to 420 x 263 with the triangle filter and encoded as
// a quality-70 JPEG. Goal: under 5 ms per thumbnail.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/windows/window_thumb_encode.h"

namespace {

void BM_ThumbnailEncode(benchmark::State& state) {
  constexpr std::uint32_t kWidth = 1680;
  constexpr std::uint32_t kHeight = 1050;
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(kWidth) * kHeight * 4);
  // Something like a desktop: gradients with sharp-edged blocks.
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      std::uint8_t* p = &frame[(static_cast<std::size_t>(y) * kWidth + x) * 4];
      const bool block = ((x / 64) + (y / 48)) % 3 == 0;
      p[0] = static_cast<std::uint8_t>(block ? 240 : x * 255 / kWidth);
      p[1] = static_cast<std::uint8_t>(block ? 240 : y * 255 / kHeight);
      p[2] = static_cast<std::uint8_t>((x ^ y) & 0xFF);
    }
  }
  for (auto _ : state) {
    auto jpeg = vantrell::encode_thumbnail_jpeg(frame, kWidth, kHeight);
    if (!jpeg) state.SkipWithError("encoding failed");
    benchmark::DoNotOptimize(jpeg);
  }
}
BENCHMARK(BM_ThumbnailEncode)->Unit(benchmark::kMillisecond);

}  // namespace
