#include "core/model/history_window_selection.h"

#include <algorithm>
#include <cstddef>

namespace vantrell {

namespace {

std::vector<ClipRecord> sorted_part(std::span<const ClipRecord> records, bool pinned) {
  std::vector<ClipRecord> part;
  for (const ClipRecord& record : records) {
    if (record.is_top == pinned) part.push_back(record);
  }
  std::stable_sort(part.begin(), part.end(), [](const ClipRecord& a, const ClipRecord& b) {
    if (a.create_time != b.create_time) return a.create_time > b.create_time;
    return a.sub_index < b.sub_index;
  });
  return part;
}

}  // namespace

std::vector<ClipRecord> select_history_window(std::span<const ClipRecord> records, std::int32_t limit) {
  const auto keep = static_cast<std::size_t>(std::clamp<std::int32_t>(limit, 3, 50));
  std::vector<ClipRecord> selected = sorted_part(records, false);
  if (selected.size() > keep) selected.resize(keep);
  std::vector<ClipRecord> pinned = sorted_part(records, true);
  selected.insert(selected.end(), std::make_move_iterator(pinned.begin()), std::make_move_iterator(pinned.end()));
  return selected;
}

}  // namespace vantrell
