#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/date_time.h"
#include "core/records/clip_record.h"
#include "core/records/favor_record.h"
#include "core/search/launcher_records.h"

// The launcher box's result rows of favourites and history items, and the
// text score of fields the automation host sent without its own score.
namespace vantrell::search {

// RFC 3339 in UTC with only the fraction digits needed and "+00:00".
std::string launcher_time_text(UtcDateTime t);

// A favourite's update time, or its creation time when it has none.
UtcDateTime favorite_time(const FavorRecord& favorite);

LauncherResultRow build_favorite_result_row(const FavorRecord& favorite, std::string context);
LauncherResultRow build_history_result_row(const ClipRecord& record);

// 1000/800/700/650/500 with the title weighting, 450/350/300/250/200
// without; 0 when either text is empty or nothing matches.
std::uint32_t launcher_text_score(std::string_view text, std::string_view query, bool title_weighting);

}  // namespace vantrell::search
