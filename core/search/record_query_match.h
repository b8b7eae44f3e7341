#pragma once

#include <string_view>

#include "core/records/clip_record.h"

namespace vantrell::search {

// The kind-specific match of a record: its body, file paths, link title,
// step text or action data against every term of the query; commands by a
// plain lower-cased substring; images only a blank query; favourite
// references never.
bool clip_record_matches_query(const ClipRecord& record, std::string_view query);

}  // namespace vantrell::search
