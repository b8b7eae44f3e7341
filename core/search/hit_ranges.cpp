#include "core/search/hit_ranges.h"

#include <algorithm>

#include "core/base/text.h"
#include "core/search/fuzzy_forms.h"
#include "core/search/match_units.h"
#include "core/search/unicode_forms.h"

namespace vantrell::search {
namespace {

HitRanges single_units(const std::vector<std::uint32_t>& positions) {
  HitRanges ranges;
  ranges.reserve(positions.size());
  for (const std::uint32_t p : positions) {
    ranges.push_back({static_cast<std::int32_t>(p), static_cast<std::int32_t>(p + 1)});
  }
  return merge_hit_ranges(std::move(ranges));
}

}  // namespace

HitRanges merge_hit_ranges(HitRanges ranges) {
  if (ranges.size() < 2) return ranges;
  std::stable_sort(ranges.begin(), ranges.end(),
                   [](const HighlightHitRangeDto& a, const HighlightHitRangeDto& b) { return a.start < b.start; });
  HitRanges merged;
  HighlightHitRangeDto current = ranges[0];
  for (std::size_t i = 1; i < ranges.size(); ++i) {
    if (ranges[i].start <= current.end) {
      current.end = std::max(current.end, ranges[i].end);
    } else {
      merged.push_back(current);
      current = ranges[i];
    }
  }
  merged.push_back(current);
  return merged;
}

std::optional<HighlightHitRangeDto> map_range_to_source(std::u16string_view source, std::u16string_view normalized,
                                                        std::size_t start, std::size_t end) {
  if (!(start < end && end <= normalized.size())) return std::nullopt;
  if (source == normalized) return HighlightHitRangeDto{static_cast<std::int32_t>(start), static_cast<std::int32_t>(end)};
  // The hit's own text, looked up in the source as it is.
  std::u16string piece(normalized.substr(start, end - start));
  for (std::size_t i = 0; i < piece.size();) {
    std::size_t w = 1;
    if (decode_at(piece, i, w) == 0xFFFD && w == 1) piece[i] = 0xFFFD;
    i += w;
  }
  if (const std::size_t p = find_ignore_case(source, piece); p != std::u16string_view::npos) {
    return HighlightHitRangeDto{static_cast<std::int32_t>(p), static_cast<std::int32_t>(p + piece.size())};
  }
  // Character by character: each source character's own normal form must
  // continue the normalised text.
  std::size_t o = 0;
  std::size_t n = 0;
  bool started = false;
  std::size_t from = 0;
  while (o < source.size() && n < normalized.size()) {
    const bool pair = source[o] >= 0xD800 && source[o] <= 0xDBFF && o + 1 < source.size();
    const std::size_t w = pair ? 2 : 1;
    const std::u16string c = nfkc(source.substr(o, w));
    if (c.empty() || n + c.size() > normalized.size() || normalized.substr(n, c.size()) != c) return std::nullopt;
    if (!started && start < n + c.size()) {
      started = true;
      from = o;
    }
    if (started && end <= n + c.size()) {
      if (from < o + w) return HighlightHitRangeDto{static_cast<std::int32_t>(from), static_cast<std::int32_t>(o + w)};
      return std::nullopt;
    }
    n += c.size();
    o += w;
  }
  return std::nullopt;
}

std::optional<HitRanges> map_ranges_to_source(std::u16string_view source, std::u16string_view normalized,
                                              bool same_form, const HitRanges& ranges) {
  if (same_form) {
    if (ranges.empty()) return std::nullopt;
    return ranges;
  }
  HitRanges mapped;
  for (const HighlightHitRangeDto& r : ranges) {
    if (r.start < 0 || r.end < 0) continue;
    if (auto m = map_range_to_source(source, normalized, static_cast<std::size_t>(r.start),
                                     static_cast<std::size_t>(r.end))) {
      mapped.push_back(*m);
    }
  }
  mapped = merge_hit_ranges(std::move(mapped));
  if (mapped.empty()) return std::nullopt;
  return mapped;
}

std::optional<HitRanges> fuzzy_hit_ranges(std::string_view text_in, std::string_view query) {
  if (text::is_blank(text_in) || text::is_blank(query)) return std::nullopt;
  const std::u16string source = text::utf8_to_utf16(text_in);
  const std::u16string q = text::utf8_to_utf16(text::trim(query));
  if (const std::size_t p = find_ignore_case(source, q); p != std::u16string_view::npos) {
    return HitRanges{{static_cast<std::int32_t>(p), static_cast<std::int32_t>(p + q.size())}};
  }
  const std::u16string t = nfkc(source);
  const bool same = t == source;
  const QueryForms forms = query_forms(nfkc(q));
  if (forms.normalized.empty()) return std::nullopt;
  if (const std::size_t p = find_ignore_case(t, forms.normalized); p != std::u16string_view::npos) {
    auto r = map_range_to_source(source, t, p, p + forms.normalized.size());
    if (!r) return std::nullopt;
    return HitRanges{*r};
  }
  if (forms.initials_usable) {
    if (auto positions = match_word_initials_units(t, forms.initials)) {
      return map_ranges_to_source(source, t, same, single_units(*positions));
    }
  }
  if (forms.near_usable) {
    if (auto positions = match_near_sequence(t, forms.stripped)) {
      return map_ranges_to_source(source, t, same, single_units(*positions));
    }
  }
  if (contains_cjk_units(t)) {
    if (auto span = match_unit_chain_in(t, forms.lowered)) {
      const auto s = static_cast<std::int32_t>(span->start);
      return map_ranges_to_source(source, t, same, HitRanges{{s, s + static_cast<std::int32_t>(span->length)}});
    }
    if (auto positions = fuzzy_subsequence_positions(t, forms.lowered)) {
      return map_ranges_to_source(source, t, same, single_units(*positions));
    }
  }
  return std::nullopt;
}

}  // namespace vantrell::search
