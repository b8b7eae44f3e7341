#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/clip_item_detail.h"

// Where a query hit a text, for highlighting: half-open UTF-16 ranges of the
// text as given, sorted, neither overlapping nor touching.
namespace vantrell::search {

using HitRanges = std::vector<HighlightHitRangeDto>;

// The matcher's tiers in nearly its order (the pinyin-key tier has no
// positions); none when nothing matches or the hit cannot be mapped back.
std::optional<HitRanges> fuzzy_hit_ranges(std::string_view text, std::string_view query);

HitRanges merge_hit_ranges(HitRanges ranges);
std::optional<HitRanges> map_ranges_to_source(std::u16string_view source, std::u16string_view normalized,
                                              bool same_form, const HitRanges& ranges);
std::optional<HighlightHitRangeDto> map_range_to_source(std::u16string_view source, std::u16string_view normalized,
                                                        std::size_t start, std::size_t end);

}  // namespace vantrell::search
