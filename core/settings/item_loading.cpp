#include "core/settings/item_loading.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <unordered_map>

#include "core/store/history_records.h"

namespace vantrell {

std::vector<ClipRecord> load_items_by_ids(HistoryStore& store, std::span<const std::string> ids) {
  std::unordered_map<std::string_view, std::size_t> first_position;
  first_position.reserve(ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) first_position.try_emplace(ids[i], i);

  struct Loaded {
    std::size_t position;
    std::size_t index;
    ClipRecord record;
  };
  std::vector<Loaded> loaded;
  loaded.reserve(ids.size());
  for (const std::string& id : ids) {
    auto record = get_clip_record(store, id);
    if (!record) continue;
    // Placed by the id the record itself carries.
    auto position = first_position.find(record->id);
    if (position == first_position.end()) continue;
    loaded.push_back({position->second, loaded.size(), std::move(*record)});
  }
  std::sort(loaded.begin(), loaded.end(), [](const Loaded& a, const Loaded& b) {
    return a.position != b.position ? a.position < b.position : a.index < b.index;
  });

  std::vector<ClipRecord> records;
  records.reserve(loaded.size());
  for (Loaded& entry : loaded) records.push_back(std::move(entry.record));
  return records;
}

}  // namespace vantrell
