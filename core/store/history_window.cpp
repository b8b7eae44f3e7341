#include "core/store/history_window.h"

#include <algorithm>

namespace vantrell {

void sort_newest_first(std::vector<ClipRecord>& records) {
  std::stable_sort(records.begin(), records.end(), [](const ClipRecord& a, const ClipRecord& b) {
    if (a.create_time != b.create_time) return a.create_time > b.create_time;
    return a.sub_index < b.sub_index;
  });
}

}  // namespace vantrell
