#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/base/date_time.h"
#include "core/records/clip_record.h"

// Which history records match a query and in which order they are listed.
namespace vantrell::search {

// The list request's sort type with its presence flag; recent-use mode
// (sort by the later of creation and last use) when both are 1.
struct SortMode {
  std::int32_t present = 0;
  std::int32_t sort_type = 0;
  bool recent_use() const { return present == 1 && sort_type == 1; }
};

struct RankKey {
  UtcDateTime time;
  std::uint32_t score = 0;
  bool pinned = false;
  std::int32_t sub_index = 0;
  friend bool operator==(const RankKey&, const RankKey&) = default;
};

// The time a record is listed by in the mode.
UtcDateTime rank_time(const ClipRecord& record, SortMode mode);

// Title tier (1,000,000 + score) over plain text (100,000 + score) over
// description (10,000 + score); 1,000 for a kind-specific match; 0 none.
RankKey search_score(const ClipRecord& record, std::string_view query, SortMode mode);

// Without a query: pinned first, newest first, sub-index ascending (stable).
// With one: score descending first, then the same; records are scored on
// several threads from 128 on. `max_workers` caps the threads (0 = cores).
void rank_records(std::vector<ClipRecord>& records, SortMode mode, std::string_view query,
                  std::size_t max_workers = 0);
// The order of ranking keys as rank_records sorts with a query.
bool ranks_before(const RankKey& a, const RankKey& b);

// "ascending"/"descending" (any ASCII case) by creation time, ties by
// sub-index; any other word: the order of `ids`, records not named last.
void order_records(std::vector<ClipRecord>& records, const std::vector<std::string>& ids,
                   std::string_view order_word);

// The query (trimmed; blank matches all) against the record's texts: the
// kind-specific match, then the title or preview, the plain text and the
// description; images by title (not the placeholder), description or file
// name.
bool match_record_text(const ClipRecord& record, std::string_view query);

inline constexpr std::string_view kImagePlaceholderTitle = "(no title)";

// No list, or only blank names: true. "foreground" matches the record of the
// known foreground program; other names match the program by name, ".exe"
// added when missing, ASCII case ignored.
bool process_matches_filter(std::string_view source_process, const std::optional<std::vector<std::string>>& names,
                            std::string_view foreground_process);

// ASCII case ignored; an empty part is contained.
bool text_contains_ignore_case(std::string_view text, std::string_view part);
// Some entry, trimmed and non-empty, equals the text ignoring ASCII case.
bool list_contains_ignore_case(const std::vector<std::string>& list, std::string_view text);

// The records of the ids in id order, each taken out of the map once.
std::vector<ClipRecord> take_records_by_ids(std::unordered_map<std::string, ClipRecord>& records,
                                            const std::vector<std::string>& ids);

}  // namespace vantrell::search
