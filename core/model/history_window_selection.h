#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/records/clip_record.h"

namespace vantrell {

// The short list the history window shows out of a set of records: the
// newest `limit` unpinned records (the limit held to 3..50), then every
// pinned record. Both parts are ordered newest first, equal times by the
// smaller order number, equal both in input order. The input is not changed.
std::vector<ClipRecord> select_history_window(std::span<const ClipRecord> records, std::int32_t limit);

}  // namespace vantrell
