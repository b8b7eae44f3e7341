#pragma once

#include <vector>

#include "core/records/clip_record.h"

namespace vantrell {

// The list order's sort of records within one part: creation time
// descending, then sub-index ascending; stable.
void sort_newest_first(std::vector<ClipRecord>& records);

}  // namespace vantrell
