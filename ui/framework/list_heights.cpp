#include "ui/framework/list_heights.h"

#include <algorithm>

#include <bit>
#include <cmath>
#include <limits>

namespace vantrell::ui {

namespace {
constexpr float kUnmeasured = std::numeric_limits<float>::quiet_NaN();
}

void ListHeights::reset(std::size_t count) {
  if (measured_count_ > 0) fallback_ = estimate();
  heights_.assign(count, kUnmeasured);
  rebuild();
}

void ListHeights::splice(std::size_t start, std::size_t end, std::size_t count) {
  if (measured_count_ > 0) fallback_ = estimate();
  start = std::min(start, heights_.size());
  end = std::min(std::max(end, start), heights_.size());
  heights_.erase(heights_.begin() + static_cast<std::ptrdiff_t>(start),
                 heights_.begin() + static_cast<std::ptrdiff_t>(end));
  heights_.insert(heights_.begin() + static_cast<std::ptrdiff_t>(start), count, kUnmeasured);
  rebuild();
}

void ListHeights::splice_all(std::span<const ListSplice> splices) {
  if (splices.empty()) return;
  if (measured_count_ > 0) fallback_ = estimate();
  std::vector<float> next;
  next.reserve(heights_.size());
  std::size_t copied = 0;
  for (const ListSplice& s : splices) {
    const std::size_t start = std::clamp(s.old_start, copied, heights_.size());
    const std::size_t end = std::clamp(s.old_end, start, heights_.size());
    next.insert(next.end(), heights_.begin() + static_cast<std::ptrdiff_t>(copied),
                heights_.begin() + static_cast<std::ptrdiff_t>(start));
    next.insert(next.end(), s.new_count, kUnmeasured);
    copied = end;
  }
  next.insert(next.end(), heights_.begin() + static_cast<std::ptrdiff_t>(copied), heights_.end());
  heights_ = std::move(next);
  rebuild();
}

std::optional<float> ListHeights::height(std::size_t index) const {
  if (index >= heights_.size() || std::isnan(heights_[index])) return std::nullopt;
  return heights_[index];
}

float ListHeights::height_or_estimate(std::size_t index) const { return height(index).value_or(estimate()); }

void ListHeights::set(std::size_t index, float height) {
  if (index >= heights_.size() || !std::isfinite(height) || height < 0) return;
  float& h = heights_[index];
  if (std::isnan(h)) {
    add(index, height, 1);
  } else if (h != height) {
    add(index, static_cast<double>(height) - h, 0);
  }
  h = height;
}

void ListHeights::clear(std::size_t start, std::size_t end) {
  if (measured_count_ > 0) fallback_ = estimate();
  end = std::min(end, heights_.size());
  for (std::size_t i = start; i < end; ++i) {
    if (std::isnan(heights_[i])) continue;
    add(i, -static_cast<double>(heights_[i]), -1);
    heights_[i] = kUnmeasured;
  }
}

float ListHeights::estimate() const {
  if (measured_count_ == 0) return fallback_;
  return static_cast<float>(measured_sum_ / static_cast<double>(measured_count_));
}

double ListHeights::offset_of(std::size_t index) const {
  index = std::min(index, heights_.size());
  double sum = 0;
  std::size_t count = 0;
  for (std::size_t i = index; i > 0; i -= i & (~i + 1)) {
    sum += sums_[i];
    count += counts_[i];
  }
  return sum + static_cast<double>(index - count) * estimate();
}

std::pair<std::size_t, double> ListHeights::index_at(double y) const {
  const std::size_t n = heights_.size();
  if (n == 0) return {0, 0};
  if (y <= 0) return {0, y < 0 ? 0 : y};
  const double e = estimate();
  std::size_t pos = 0;
  double acc = 0;
  // Descend the tree: the node at pos + step covers the next `step` rows.
  for (std::size_t step = std::bit_floor(n); step > 0; step >>= 1) {
    const std::size_t next = pos + step;
    if (next > n) continue;
    const double node = sums_[next] + e * static_cast<double>(step - counts_[next]);
    if (acc + node <= y) {
      pos = next;
      acc += node;
    }
  }
  if (pos >= n) {
    const std::size_t last = n - 1;
    return {last, y - offset_of(last)};
  }
  return {pos, y - acc};
}

void ListHeights::rebuild() {
  const std::size_t n = heights_.size();
  sums_.assign(n + 1, 0);
  counts_.assign(n + 1, 0);
  measured_sum_ = 0;
  measured_count_ = 0;
  for (std::size_t i = 1; i <= n; ++i) {
    const float h = heights_[i - 1];
    if (!std::isnan(h)) {
      sums_[i] += h;
      counts_[i] += 1;
      measured_sum_ += h;
      ++measured_count_;
    }
    const std::size_t parent = i + (i & (~i + 1));
    if (parent <= n) {
      sums_[parent] += sums_[i];
      counts_[parent] += counts_[i];
    }
  }
}

void ListHeights::add(std::size_t index, double height, int count) {
  measured_sum_ += height;
  measured_count_ = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(measured_count_) + count);
  for (std::size_t i = index + 1; i < sums_.size(); i += i & (~i + 1)) {
    sums_[i] += height;
    counts_[i] = static_cast<uint32_t>(static_cast<int64_t>(counts_[i]) + count);
  }
}

}  // namespace vantrell::ui
