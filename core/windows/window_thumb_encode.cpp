#include "core/windows/window_thumb_encode.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/image/jpeg_encode.h"

namespace vantrell {

namespace {

constexpr std::uint8_t kDarkLimit = 17;

// One output pixel's input range and normalised weights.
struct Taps {
  std::uint32_t first = 0;
  std::vector<float> weights;
};

float triangle(float x) {
  const float a = std::fabs(x);
  return a < 1.0f ? 1.0f - a : 0.0f;
}

std::vector<Taps> filter_taps(std::uint32_t in_size, std::uint32_t out_size) {
  const float ratio = static_cast<float>(in_size) / static_cast<float>(out_size);
  const float sratio = ratio < 1.0f ? 1.0f : ratio;
  const float support = 1.0f * sratio;
  std::vector<Taps> taps(out_size);
  for (std::uint32_t out = 0; out < out_size; ++out) {
    const float centre = (static_cast<float>(out) + 0.5f) * ratio;
    const auto left = static_cast<std::int64_t>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(centre - support)), 0,
                                 static_cast<std::int64_t>(in_size) - 1));
    const auto right = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::ceil(centre + support)), left + 1,
                                                static_cast<std::int64_t>(in_size));
    const float origin = centre - 0.5f;
    Taps& t = taps[out];
    t.first = static_cast<std::uint32_t>(left);
    float sum = 0.0f;
    for (std::int64_t i = left; i < right; ++i) {
      const float w = triangle((static_cast<float>(i) - origin) / sratio);
      t.weights.push_back(w);
      sum += w;
    }
    for (float& w : t.weights) w /= sum;
  }
  return taps;
}

// The row loops of the vertical pass, also built for AVX2 where the
// processor has it (chosen once when the program loads).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
#define VANTRELL_ROW_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define VANTRELL_ROW_LOOP
#endif

VANTRELL_ROW_LOOP void convert_row(const std::uint8_t* __restrict in, float* __restrict out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<float>(in[i]);
}

VANTRELL_ROW_LOOP void add_weighted_row(const float* __restrict in, float* __restrict out, float w, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) out[i] += in[i] * w;
}

std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::round(std::clamp(v, 0.0f, 255.0f))); }

}  // namespace

std::optional<std::vector<std::uint8_t>> read_bitmap_bits(platform::Gdi& gdi, platform::GdiHandle dc,
                                                          platform::GdiHandle bitmap, std::int32_t width,
                                                          std::int32_t height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  platform::BitmapInfoHeader header;
  header.width = width;
  header.height = -height;
  header.planes = 1;
  header.bit_count = 32;
  header.compression = platform::kBiRgb;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  const std::int32_t rows = gdi.get_dib_bits(dc, bitmap, 0, static_cast<std::uint32_t>(height), pixels.data(), header,
                                             platform::kDibRgbColors);
  if (rows != height) return std::nullopt;
  return pixels;
}

bool is_mostly_black(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0) return false;
  const std::uint32_t row_step = height >= 8 ? height / 8 : 1;
  const std::uint32_t column_step = width >= 8 ? width / 8 : 1;
  std::uint64_t sampled = 0;
  std::uint64_t dark = 0;
  for (std::uint32_t y = 0; y < height; y += row_step) {
    for (std::uint32_t x = 0; x < width; x += column_step) {
      const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
      if (at + 2 >= pixels.size()) continue;
      ++sampled;
      if (pixels[at] <= kDarkLimit && pixels[at + 1] <= kDarkLimit && pixels[at + 2] <= kDarkLimit) ++dark;
    }
  }
  return sampled > 0 && dark * 10 >= sampled * 9;
}

namespace {

// The triangle resize of pixels with `channels` bytes each (3: RGB, 4:
// BGRX), written as RGB: `order` names the input byte of red, green, blue.
RgbPixels resize_pixels(const std::uint8_t* in_pixels, std::uint32_t in_w, std::uint32_t in_h, std::size_t channels,
                        const std::array<std::size_t, 3>& order, std::uint32_t width, std::uint32_t height) {
  // Vertical pass: in_w x height floats per channel. Each input row is
  // turned into floats once and added to every output row whose taps reach
  // it; the additions into one output row keep the taps' order.
  const std::vector<Taps> rows = filter_taps(in_h, height);
  const std::size_t row_len = static_cast<std::size_t>(in_w) * channels;
  std::vector<float> middle(row_len * height, 0.0f);
  struct Use {
    std::uint32_t in_row;
    std::uint32_t out_row;
    float weight;
  };
  std::vector<Use> uses;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::size_t k = 0; k < rows[y].weights.size(); ++k) {
      uses.push_back({rows[y].first + static_cast<std::uint32_t>(k), y, rows[y].weights[k]});
    }
  }
  // Output rows ascend with their first input row, so a stable sort by
  // input row keeps each output row's taps in order.
  std::stable_sort(uses.begin(), uses.end(), [](const Use& a, const Use& b) { return a.in_row < b.in_row; });
  std::vector<float> converted(row_len);
  std::uint32_t converted_row = in_h;
  for (const Use& use : uses) {
    // A tap of weight 0 adds exactly nothing.
    if (use.weight == 0.0f) continue;
    if (use.in_row != converted_row) {
      convert_row(in_pixels + row_len * use.in_row, converted.data(), row_len);
      converted_row = use.in_row;
    }
    add_weighted_row(converted.data(), &middle[row_len * use.out_row], use.weight, row_len);
  }
  // Horizontal pass, rounded and clamped.
  const std::vector<Taps> columns = filter_taps(in_w, width);
  RgbPixels result{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
  for (std::uint32_t y = 0; y < height; ++y) {
    const float* in = &middle[row_len * y];
    std::uint8_t* out = &result.rgb[static_cast<std::size_t>(width) * 3 * y];
    for (std::uint32_t x = 0; x < width; ++x) {
      const Taps& t = columns[x];
      float r = 0.0f;
      float g = 0.0f;
      float b = 0.0f;
      const float* p = in + static_cast<std::size_t>(t.first) * channels;
      for (float w : t.weights) {
        if (w != 0.0f) {
          r += p[order[0]] * w;
          g += p[order[1]] * w;
          b += p[order[2]] * w;
        }
        p += channels;
      }
      out[x * 3] = to_byte(r);
      out[x * 3 + 1] = to_byte(g);
      out[x * 3 + 2] = to_byte(b);
    }
  }
  return result;
}

}  // namespace

RgbPixels resize_triangle(const RgbPixels& source, std::uint32_t width, std::uint32_t height) {
  return resize_pixels(source.rgb.data(), source.width, source.height, 3, {0, 1, 2}, width, height);
}

std::pair<std::uint32_t, std::uint32_t> thumbnail_size(std::uint32_t width, std::uint32_t height) {
  if (width <= kThumbnailWidth) return {width, height};
  const double scaled = std::round(static_cast<double>(kThumbnailWidth) / width * height);
  return {kThumbnailWidth, std::max<std::uint32_t>(1, static_cast<std::uint32_t>(scaled))};
}

std::optional<std::vector<std::uint8_t>> encode_thumbnail_jpeg(std::span<const std::uint8_t> pixels,
                                                               std::uint32_t width, std::uint32_t height) {
  const std::size_t count = static_cast<std::size_t>(width) * height;
  if (count == 0) return std::nullopt;
  if (pixels.size() < count * 4) return std::nullopt;
  const auto [out_w, out_h] = thumbnail_size(width, height);
  RgbPixels rgb;
  if (out_w != width || out_h != height) {
    // Straight from the captured pixels, without an RGB copy of the frame.
    rgb = resize_pixels(pixels.data(), width, height, 4, {2, 1, 0}, out_w, out_h);
  } else {
    rgb = RgbPixels{width, height, std::vector<std::uint8_t>(count * 3)};
    for (std::size_t i = 0; i < count; ++i) {
      rgb.rgb[i * 3] = pixels[i * 4 + 2];
      rgb.rgb[i * 3 + 1] = pixels[i * 4 + 1];
      rgb.rgb[i * 3 + 2] = pixels[i * 4];
    }
  }
  auto encoded = image::encode_jpeg_rgb(rgb.rgb, rgb.width, rgb.height, kThumbnailQuality);
  if (!encoded || encoded->empty()) return std::nullopt;
  return std::move(*encoded);
}

}  // namespace vantrell
