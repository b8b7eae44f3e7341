#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/records/clip_record.h"
#include "core/store/history_store.h"

namespace vantrell {

// The history records named by `ids`, in the order of the list: one record
// load per id through the caller's store; an id that cannot be loaded is
// left out without a message; an id named several times gives its record
// once per mention, all at the place of its first mention.
std::vector<ClipRecord> load_items_by_ids(HistoryStore& store, std::span<const std::string> ids);

}  // namespace vantrell
