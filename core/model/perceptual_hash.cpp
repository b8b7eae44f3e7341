#include "core/model/perceptual_hash.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/image/image_decode.h"

namespace vantrell {
namespace {

constexpr std::uint32_t kSide = 8;

// The source samples that one output sample of a side draws from, with
// their normalised weights. All arithmetic is 32-bit floating point, so that
// the hash comes out the same bit for bit wherever it is computed.
struct Taps {
  std::uint32_t first = 0;
  std::vector<float> weights;
};

Taps triangle_taps(std::uint32_t length, std::uint32_t index) {
  const float scale = static_cast<float>(length) / static_cast<float>(kSide);
  const float support = std::max(1.0f, scale);
  const float centre = (static_cast<float>(index) + 0.5f) * scale;
  const std::int64_t last = static_cast<std::int64_t>(length) - 1;
  const std::int64_t left = std::clamp(static_cast<std::int64_t>(std::floor(centre - support)), std::int64_t{0}, last);
  const std::int64_t right =
      std::clamp(static_cast<std::int64_t>(std::ceil(centre + support)), left + 1, static_cast<std::int64_t>(length));
  const float sample_centre = centre - 0.5f;

  Taps taps;
  taps.first = static_cast<std::uint32_t>(left);
  float sum = 0.0f;
  for (std::int64_t j = left; j < right; ++j) {
    const float weight = std::max(0.0f, 1.0f - std::fabs((static_cast<float>(j) - sample_centre) / support));
    taps.weights.push_back(weight);
    sum += weight;
  }
  if (sum != 0.0f) {
    for (float& weight : taps.weights) weight /= sum;
  }
  return taps;
}

std::uint8_t round_to_channel(float value) {
  return static_cast<std::uint8_t>(std::round(std::clamp(value, 0.0f, 255.0f)));
}

}  // namespace

image::RgbaImage resize_to_8x8_triangle(const image::RgbaImage& source) {
  if (source.empty()) return {};
  if (source.width == kSide && source.height == kSide) return source;

  std::vector<Taps> row_taps;
  std::vector<Taps> column_taps;
  for (std::uint32_t i = 0; i < kSide; ++i) {
    row_taps.push_back(triangle_taps(source.height, i));
    column_taps.push_back(triangle_taps(source.width, i));
  }

  image::RgbaImage result;
  result.width = kSide;
  result.height = kSide;
  result.pixels.resize(kSide * kSide * 4);
  // The height pass is computed where the width pass needs it instead of
  // being stored: a very wide picture would otherwise need 8 rows of floats
  // as wide as itself. The operations and their order are the same.
  for (std::uint32_t y = 0; y < kSide; ++y) {
    const Taps& vertical = row_taps[y];
    for (std::uint32_t x = 0; x < kSide; ++x) {
      const Taps& horizontal = column_taps[x];
      float total[4] = {0.0f, 0.0f, 0.0f, 0.0f};
      for (std::size_t h = 0; h < horizontal.weights.size(); ++h) {
        const std::uint32_t column = horizontal.first + static_cast<std::uint32_t>(h);
        float shrunk[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (std::size_t v = 0; v < vertical.weights.size(); ++v) {
          const std::uint8_t* pixel = source.pixel(column, vertical.first + static_cast<std::uint32_t>(v));
          for (int c = 0; c < 4; ++c) shrunk[c] += static_cast<float>(pixel[c]) * vertical.weights[v];
        }
        for (int c = 0; c < 4; ++c) total[c] += shrunk[c] * horizontal.weights[h];
      }
      std::uint8_t* out = result.pixel(x, y);
      for (int c = 0; c < 4; ++c) out[c] = round_to_channel(total[c]);
    }
  }
  return result;
}

std::optional<std::string> perceptual_hash_of_pixels(const image::RgbaImage& image) {
  if (image.empty()) return std::nullopt;
  const image::RgbaImage small = resize_to_8x8_triangle(image);
  std::uint32_t luma[kSide * kSide];
  std::uint32_t sum = 0;
  for (std::uint32_t i = 0; i < kSide * kSide; ++i) {
    const std::uint8_t* p = small.pixels.data() + i * 4;
    luma[i] = (p[0] * 299u + p[1] * 587u + p[2] * 114u) / 1000u;  // alpha is ignored
    sum += luma[i];
  }
  const std::uint32_t mean = sum / (kSide * kSide);
  std::string bits(kSide * kSide, '0');
  for (std::uint32_t i = 0; i < kSide * kSide; ++i) {
    if (luma[i] > mean) bits[i] = '1';
  }
  return bits;
}

std::optional<std::string> image_perceptual_hash(std::span<const std::uint8_t> bytes) {
  auto decoded = image::decode_image(bytes);
  if (!decoded) return std::nullopt;
  return perceptual_hash_of_pixels(*decoded);
}

}  // namespace vantrell
