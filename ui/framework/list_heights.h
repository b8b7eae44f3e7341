#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace vantrell::ui {

// Rows [old_start, old_end) replaced by `new_count` unmeasured rows.
struct ListSplice {
  std::size_t old_start = 0;
  std::size_t old_end = 0;
  std::size_t new_count = 0;
  friend bool operator==(const ListSplice&, const ListSplice&) = default;
};

// The row heights of a virtual list: measured ones, and an estimate (the
// average of the measured ones) for the rest. Prefix sums are kept in
// Fenwick trees so that positions and the row at a position cost O(log n);
// a splice rebuilds them in O(n).
class ListHeights {
 public:
  std::size_t size() const { return heights_.size(); }
  // `count` rows, none measured.
  void reset(std::size_t count);
  // Replaces rows [start, end) by `count` unmeasured rows.
  void splice(std::size_t start, std::size_t end, std::size_t count);
  // Several splices in increasing, non-overlapping order (positions of the
  // rows before any of them), with one rebuild: O(n) for the lot.
  void splice_all(std::span<const ListSplice> splices);
  std::optional<float> height(std::size_t index) const;
  float height_or_estimate(std::size_t index) const;
  void set(std::size_t index, float height);
  // Forgets the measurements of rows [start, end).
  void clear(std::size_t start, std::size_t end);
  std::size_t measured_count() const { return measured_count_; }

  // The average measured height; with nothing measured, the last average
  // known (0 at first).
  float estimate() const;
  // Height of the rows before `index`.
  double offset_of(std::size_t index) const;
  double total() const { return offset_of(size()); }
  // The row that contains `y` (the last one past the end) and how far into
  // it `y` lies.
  std::pair<std::size_t, double> index_at(double y) const;

 private:
  void rebuild();
  void add(std::size_t index, double height, int count);

  std::vector<float> heights_;    // NaN: not measured
  std::vector<double> sums_;      // Fenwick tree (1-based) of measured heights
  std::vector<uint32_t> counts_;  // Fenwick tree of measured rows
  double measured_sum_ = 0;
  std::size_t measured_count_ = 0;
  float fallback_ = 0;
};

}  // namespace vantrell::ui
