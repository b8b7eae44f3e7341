#include "core/search/launcher_result_rows.h"

#include "core/base/text.h"
#include "core/model/record_text_forms.h"
#include "core/records/clip_kind.h"
#include "core/search/clip_fuzzy.h"
#include "core/search/unicode_forms.h"

namespace vantrell::search {

using text::ascii_lower;
using text::trim;
using text::utf16_to_utf8;
using text::utf8_to_utf16;

namespace {

std::string lowered_prepared(std::string_view text) {
  return utf16_to_utf8(lower_full(utf8_to_utf16(prepare_fuzzy_query(text))));
}

}  // namespace

std::string launcher_time_text(UtcDateTime t) {
  std::string text = format_rfc3339(t);
  if (!text.empty() && text.back() == 'Z') {
    text.pop_back();
    text += "+00:00";
  }
  return text;
}

UtcDateTime favorite_time(const FavorRecord& favorite) {
  return favorite.update_time == UtcDateTime{} ? favorite.create_time : favorite.update_time;
}

LauncherResultRow build_favorite_result_row(const FavorRecord& favorite, std::string context) {
  LauncherResultRow row;
  row.id = favorite.id;
  row.kind = std::string(clip_kind_name(favorite.kind));
  row.title = favorite.name;
  row.context = std::move(context);
  row.time = launcher_time_text(favorite_time(favorite));
  row.target = {kSourceFavorites, favorite.id};
  row.is_folder = favorite.is_folder;
  row.source = kSourceFavorites;
  return row;
}

LauncherResultRow build_history_result_row(const ClipRecord& record) {
  LauncherResultRow row;
  row.id = record.id;
  row.kind = std::string(clip_kind_name(record.kind));
  row.title = record_preview_line(record, 160);
  row.context = record.source_process_name;
  row.time = launcher_time_text(record.create_time);
  row.target = {kSourceHistory, record.id};
  row.source = kSourceHistory;
  return row;
}

std::uint32_t launcher_text_score(std::string_view text, std::string_view query, bool title_weighting) {
  if (text.empty() || query.empty()) return 0;
  const std::string t = lowered_prepared(text);
  const std::string q = lowered_prepared(query);
  const auto pick = [title_weighting](std::uint32_t title, std::uint32_t other) {
    return title_weighting ? title : other;
  };
  if (t == q) return pick(1000, 450);
  if (t.starts_with(q)) return pick(800, 350);
  if (t.find(q) != std::string::npos) return pick(700, 300);
  std::size_t start = 0;
  while (start <= q.size()) {
    const std::size_t space = q.find(' ', start);
    const std::size_t end = space == std::string::npos ? q.size() : space;
    if (end > start && t.find(std::string_view(q).substr(start, end - start)) == std::string::npos) {
      return text_matches_query(q, {t}) ? pick(500, 200) : 0;
    }
    if (space == std::string::npos) break;
    start = space + 1;
  }
  return pick(650, 250);
}

}  // namespace vantrell::search
