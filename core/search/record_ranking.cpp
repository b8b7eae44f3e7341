#include "core/search/record_ranking.h"

#include <algorithm>
#include <numeric>

#include "core/base/text.h"
#include "core/model/record_text_forms.h"
#include "core/search/clip_fuzzy.h"
#include "core/search/parallel_map.h"
#include "core/search/record_query_match.h"
#include "core/clipboard_formats/process_name.h"

namespace vantrell::search {
namespace {

constexpr std::uint32_t kTitleTier = 1'000'000;
constexpr std::uint32_t kPlainTier = 100'000;
constexpr std::uint32_t kDescriptionTier = 10'000;
constexpr std::uint32_t kKindMatchScore = 1'000;

bool has_text(const std::optional<std::string>& s) { return s && !s->empty(); }

// Pinned first, newest first, sub-index ascending.
bool lists_before(bool pinned_a, const UtcDateTime& time_a, std::int32_t sub_a, bool pinned_b,
                  const UtcDateTime& time_b, std::int32_t sub_b) {
  if (pinned_a != pinned_b) return pinned_a;
  if (time_a != time_b) return time_a > time_b;
  return sub_a < sub_b;
}

// The file name of an image path, trailing separators removed first.
std::string image_file_name(std::string_view path) {
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.remove_suffix(1);
  const std::size_t cut = path.find_last_of("\\/");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

}  // namespace

UtcDateTime rank_time(const ClipRecord& record, SortMode mode) {
  if (mode.recent_use() && record.last_access) return std::max(record.create_time, *record.last_access);
  return record.create_time;
}

RankKey search_score(const ClipRecord& record, std::string_view query, SortMode mode) {
  RankKey key{rank_time(record, mode), 0, record.is_top, record.sub_index};
  if (query.empty()) return key;
  const std::string title = has_text(record.title) ? *record.title : record_preview_text(record);
  std::uint32_t c = fuzzy_score(title, query);
  if (c > 0) c += kTitleTier;
  if (const std::uint32_t d = fuzzy_score(record_plain_text(record), query); d > 0 && c < d + kPlainTier) {
    c = d + kPlainTier;
  }
  if (const std::uint32_t e = fuzzy_score(record.description, query); e > 0 && c < e + kDescriptionTier) {
    c = e + kDescriptionTier;
  }
  if (c == 0 && clip_record_matches_query(record, query)) c = kKindMatchScore;
  key.score = c;
  return key;
}

bool ranks_before(const RankKey& a, const RankKey& b) {
  if (a.score != b.score) return a.score > b.score;
  return lists_before(a.pinned, a.time, a.sub_index, b.pinned, b.time, b.sub_index);
}

void rank_records(std::vector<ClipRecord>& records, SortMode mode, std::string_view query,
                  std::size_t max_workers) {
  if (query.empty()) {
    std::stable_sort(records.begin(), records.end(), [&](const ClipRecord& a, const ClipRecord& b) {
      return lists_before(a.is_top, rank_time(a, mode), a.sub_index, b.is_top, rank_time(b, mode), b.sub_index);
    });
    return;
  }
  const std::vector<RankKey> keys =
      parallel_map(records, [&](const ClipRecord& r) { return search_score(r, query, mode); }, max_workers);
  std::vector<std::size_t> order(records.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return ranks_before(keys[a], keys[b]); });
  std::vector<ClipRecord> ranked;
  ranked.reserve(records.size());
  for (const std::size_t i : order) ranked.push_back(std::move(records[i]));
  records = std::move(ranked);
}

void order_records(std::vector<ClipRecord>& records, const std::vector<std::string>& ids,
                   std::string_view order_word) {
  const std::string word = text::ascii_lower(order_word);
  if (word == "ascending" || word == "descending") {
    const bool oldest_first = word == "ascending";
    std::stable_sort(records.begin(), records.end(), [&](const ClipRecord& a, const ClipRecord& b) {
      if (a.create_time != b.create_time) return oldest_first ? a.create_time < b.create_time : a.create_time > b.create_time;
      return a.sub_index < b.sub_index;
    });
    return;
  }
  std::unordered_map<std::string_view, std::size_t> position;
  for (std::size_t i = 0; i < ids.size(); ++i) position.emplace(ids[i], i);
  const auto place = [&](const ClipRecord& r) {
    const auto it = position.find(r.id);
    return it == position.end() ? ids.size() : it->second;
  };
  std::stable_sort(records.begin(), records.end(),
                   [&](const ClipRecord& a, const ClipRecord& b) { return place(a) < place(b); });
}

bool match_record_text(const ClipRecord& record, std::string_view query_in) {
  const std::string_view query = text::trim(query_in);
  if (query.empty()) return true;
  if (record.kind == ClipKind::ImageClipItem) {
    if (has_text(record.title) && !text::equals_ascii_ci(*record.title, kImagePlaceholderTitle) &&
        fuzzy_match_text(*record.title, query)) {
      return true;
    }
    if (fuzzy_match_text(record.description, query)) return true;
    const std::string name = image_file_name(text::or_empty(record.image_path));
    return !name.empty() && text_matches_query(query, {name});
  }
  if (clip_record_matches_query(record, query)) return true;
  const std::string title = has_text(record.title) ? *record.title : record_preview_text(record);
  if (fuzzy_match_text(title, query)) return true;
  if (fuzzy_match_text(record_plain_text(record), query)) return true;
  return fuzzy_match_text(record.description, query);
}

bool process_matches_filter(std::string_view source_process, const std::optional<std::vector<std::string>>& names,
                            std::string_view foreground_process) {
  if (!names) return true;
  if (std::all_of(names->begin(), names->end(), [](const std::string& n) { return text::is_blank(n); })) return true;
  const std::string source = normalize_process_exe_name(source_process);
  const std::string foreground = normalize_process_exe_name(foreground_process);
  for (const std::string& raw : *names) {
    const std::string_view name = text::trim(raw);
    if (name.empty()) continue;
    if (text::equals_ascii_ci(name, "foreground")) {
      if (!foreground.empty() && text::equals_ascii_ci(foreground, source)) return true;
      continue;
    }
    if (text::equals_ascii_ci(normalize_process_exe_name(name), source)) return true;
  }
  return false;
}

bool text_contains_ignore_case(std::string_view text_in, std::string_view part) {
  return text::ascii_lower(text_in).find(text::ascii_lower(part)) != std::string::npos;
}

bool list_contains_ignore_case(const std::vector<std::string>& list, std::string_view text_in) {
  return std::any_of(list.begin(), list.end(), [&](const std::string& entry) {
    const std::string_view trimmed = text::trim(entry);
    return !trimmed.empty() && text::equals_ascii_ci(trimmed, text_in);
  });
}

std::vector<ClipRecord> take_records_by_ids(std::unordered_map<std::string, ClipRecord>& records,
                                            const std::vector<std::string>& ids) {
  std::vector<ClipRecord> out;
  out.reserve(ids.size());
  for (const std::string& id : ids) {
    auto node = records.extract(id);
    if (!node.empty()) out.push_back(std::move(node.mapped()));
  }
  return out;
}

}  // namespace vantrell::search
