#include "core/list_items/list_highlight.h"

#include <algorithm>
#include <cstdint>

#include "core/base/text.h"
#include "core/list_items/list_text.h"
#include "core/model/record_text_forms.h"
#include "core/records/tovrask_action_data.h"

namespace vantrell {

namespace {

constexpr std::int64_t kExcerptUnits = 200;
constexpr std::int64_t kLeadUnits = 40;    // kept before the first hit
constexpr std::int64_t kTrailUnits = 140;  // kept after the last hit
constexpr std::int64_t kTightTrailUnits = 24;

std::optional<std::vector<HighlightHitRangeDto>> hit_ranges(const ItemServices& services, std::string_view text,
                                                            std::string_view query) {
  if (!services.highlight_hit_ranges) return std::nullopt;
  return services.highlight_hit_ranges(text, query);
}

std::string normalize_white_space(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pending_space = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    std::optional<char32_t> c = text::decode_utf8_at(text, pos);
    if (c && text::is_white_space(*c)) {
      pending_space = !out.empty();
      continue;
    }
    if (!c) pos = start + 1;
    if (pending_space) out.push_back(' ');
    pending_space = false;
    out.append(text.substr(start, pos - start));
  }
  return out;
}

bool has_text(const std::optional<std::string>& s) { return s && !s->empty(); }

std::vector<std::string> fallback_texts(const ClipRecord& record) {
  std::vector<std::string> texts;
  texts.push_back(has_text(record.title) ? *record.title : record_preview_text(record));
  texts.push_back(record_plain_text(record));
  if (!text::is_blank(record.description)) texts.push_back(record.description);
  switch (record.kind) {
    case ClipKind::TextClipItem:
    case ClipKind::HtmlClipItem:
    case ClipKind::QQRichTextItem:
      if (has_text(record.body_text)) texts.push_back(*record.body_text);
      break;
    case ClipKind::ActionClipItem:
      if (auto action = parse_tovrask_action_data(record.body_text.value_or(""))) {
        if (action->title) texts.push_back(*action->title);
        if (action->description) texts.push_back(*action->description);
      }
      break;
    default:
      break;
  }
  return texts;
}

}  // namespace

HighlightedText validated_hit_ranges(std::string_view text, std::string_view query, const ItemServices& services) {
  HighlightedText result{std::string(text), {}};
  auto hits = hit_ranges(services, text, query);
  if (!hits) return result;
  const auto length = static_cast<std::int64_t>(text::utf16_length(text));
  for (const HighlightHitRangeDto& hit : *hits) {
    if (hit.start >= 0 && hit.start < hit.end && hit.end <= length) result.hits.push_back(hit);
  }
  return result;
}

HighlightedText highlight_text_excerpt(std::string_view text, std::string_view query, const ItemServices& services) {
  if (text::is_blank(text)) return {};
  if (text::is_blank(query)) return HighlightedText{std::string(text), {}};
  const std::string normalized = normalize_white_space(text);
  const auto units = static_cast<std::int64_t>(text::utf16_length(normalized));
  const auto hits = hit_ranges(services, normalized, query);
  if (!hits) return HighlightedText{normalized, {}};

  std::int64_t first = 0;
  std::int64_t last = 0;
  if (!hits->empty()) {
    first = hits->front().start;
    last = hits->front().end;
    for (const HighlightHitRangeDto& hit : *hits) {
      first = std::min<std::int64_t>(first, hit.start);
      last = std::max<std::int64_t>(last, hit.end);
    }
    first = std::max<std::int64_t>(first, 0);
  }
  const std::int64_t start_anchor = units == 0 ? 0 : std::min(first, units - 1);
  const std::int64_t end_anchor = std::max(first + 1, std::min(units, std::max(last, first + 1)));

  if (units <= kExcerptUnits) return validated_hit_ranges(normalized, query, services);

  const std::int64_t end_in_text = std::min(end_anchor, units);
  std::int64_t begin = start_anchor < kLeadUnits ? 0 : start_anchor - kLeadUnits;
  std::int64_t end = std::min(units, end_in_text + kTrailUnits);
  if (end - begin > kExcerptUnits) {
    if (begin + kExcerptUnits < end_in_text) {
      // The hits span more than a window: keep the end of the span.
      end = std::min(units, end_in_text + kTightTrailUnits);
      begin = end < kExcerptUnits ? 0 : end - kExcerptUnits;
    } else {
      end = std::min(units, begin + kExcerptUnits);
    }
  }
  if (begin >= end) return validated_hit_ranges(normalized, query, services);

  std::string excerpt;
  if (begin > 0) excerpt += "...";
  excerpt += utf16_slice(normalized, static_cast<std::size_t>(begin), static_cast<std::size_t>(end));
  if (end < units) excerpt += "...";
  return validated_hit_ranges(excerpt, query, services);
}

HighlightedText highlight_list_item(const ClipRecord& record, std::string_view display_text,
                                    std::optional<std::string_view> query, const ItemServices& services) {
  if (!query || text::is_blank(*query)) return HighlightedText{std::string(display_text), {}};
  const std::string_view trimmed_query = text::trim(*query);
  HighlightedText own = highlight_text_excerpt(display_text, trimmed_query, services);
  if (!own.hits.empty()) return own;
  for (const std::string& candidate : fallback_texts(record)) {
    if (text::is_blank(candidate) || candidate == display_text) continue;
    HighlightedText found = highlight_text_excerpt(candidate, trimmed_query, services);
    if (!found.hits.empty()) return found;
  }
  return HighlightedText{std::string(display_text), {}};
}

}  // namespace vantrell
