#include "ui/content/image_scaling.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vantrell::ui {
namespace {

// For each destination index, the source indexes it covers with weights.
struct Span {
  std::uint32_t first = 0;
  std::vector<double> weights;
};

std::vector<Span> area_spans(std::uint32_t source, std::uint32_t target) {
  std::vector<Span> spans(target);
  double scale = static_cast<double>(source) / target;
  for (std::uint32_t i = 0; i < target; ++i) {
    double start = i * scale;
    double end = std::min<double>(source, (i + 1) * scale);
    auto first = static_cast<std::uint32_t>(std::floor(start));
    spans[i].first = first;
    for (std::uint32_t s = first; s < source && s < end; ++s) {
      double covered = std::min<double>(end, s + 1) - std::max<double>(start, s);
      spans[i].weights.push_back(covered / (end - start));
    }
  }
  return spans;
}

}  // namespace

FitSize fit_within(std::uint32_t width, std::uint32_t height, std::uint32_t max_width, std::uint32_t max_height) {
  if (width == 0 || height == 0) return {};
  double scale = std::min(static_cast<double>(std::min(width, max_width)) / width,
                          static_cast<double>(std::min(height, max_height)) / height);
  auto side = [&](std::uint32_t v) { return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(v * scale))); };
  return {side(width), side(height)};
}

image::RgbaImage scale_area_average(const image::RgbaImage& source, std::uint32_t width, std::uint32_t height) {
  image::RgbaImage out;
  if (source.empty() || width == 0 || height == 0) return out;
  if (width == source.width && height == source.height) return source;
  out.width = width;
  out.height = height;
  out.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
  auto xs = area_spans(source.width, width);
  auto ys = area_spans(source.height, height);
  // Rows first, then columns, in doubles.
  std::vector<double> row(static_cast<std::size_t>(width) * 4);
  std::vector<double> acc(static_cast<std::size_t>(width) * 4);
  for (std::uint32_t y = 0; y < height; ++y) {
    std::fill(acc.begin(), acc.end(), 0.0);
    const Span& vy = ys[y];
    for (std::size_t j = 0; j < vy.weights.size(); ++j) {
      const std::uint8_t* src = source.pixel(0, vy.first + static_cast<std::uint32_t>(j));
      std::fill(row.begin(), row.end(), 0.0);
      for (std::uint32_t x = 0; x < width; ++x) {
        const Span& vx = xs[x];
        for (std::size_t i = 0; i < vx.weights.size(); ++i) {
          const std::uint8_t* p = src + (static_cast<std::size_t>(vx.first) + i) * 4;
          for (int c = 0; c < 4; ++c) row[x * 4 + c] += p[c] * vx.weights[i];
        }
      }
      for (std::size_t k = 0; k < acc.size(); ++k) acc[k] += row[k] * vy.weights[j];
    }
    std::uint8_t* dst = out.pixel(0, y);
    for (std::size_t k = 0; k < acc.size(); ++k) dst[k] = static_cast<std::uint8_t>(std::clamp(std::lround(acc[k]), 0L, 255L));
  }
  return out;
}

}  // namespace vantrell::ui
