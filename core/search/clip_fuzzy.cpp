#include "core/search/clip_fuzzy.h"

#include "core/base/text.h"
#include "core/search/fuzzy_forms.h"
#include "core/search/match_units.h"
#include "core/search/unicode_forms.h"

namespace vantrell::search {
namespace {

std::size_t find_in(const TextForms& text, const QueryForms& query) {
  if (!text.folded.empty() || text.normalized.empty()) {
    if (query.folded.size() > text.folded.size()) return std::u16string_view::npos;
    return text.folded.find(query.folded);
  }
  return find_ignore_case(text.normalized, query.normalized);
}

bool pinyin_tier(const TextForms& text, const QueryForms& query) {
  if (text.pinyin != nullptr) return match_pinyin_key(*text.pinyin, query.pinyin_query);
  const PinyinKey key = build_pinyin_key_units(text.normalized);
  return match_pinyin_key(key, query.pinyin_query);
}

bool all_lower_ascii_letters(std::u16string_view s) {
  for (const char16_t u : s) {
    if (u < u'a' || u > u'z') return false;
  }
  return true;
}

// Whether the text matches the term as text_matches_query tests one term.
bool term_matches(std::u16string_view text, bool text_cjk, const PinyinKey& raw_key, std::u16string_view term,
                  bool term_cjk, const QueryForms& char_query, const std::u16string& normalized_text) {
  if (find_ignore_case(text, term) != std::u16string_view::npos) return true;
  if ((text_cjk || term_cjk) && match_pinyin_key(raw_key, lower_full(term))) return true;
  const TextForms forms{normalized_text, {}, contains_cjk_units(normalized_text), nullptr};
  return char_tiers(forms, char_query);
}

}  // namespace

QueryForms query_forms(std::u16string normalized) {
  QueryForms q;
  q.normalized = std::move(normalized);
  q.folded.resize(q.normalized.size());
  for (std::size_t i = 0; i < q.normalized.size(); ++i) q.folded[i] = fold_upper(q.normalized[i]);
  q.initials = initials_key_units(q.normalized);
  q.initials_usable = q.initials.size() >= 2 && all_lower_ascii_letters(q.initials);
  q.lowered = q.initials.empty() ? lower_full(q.normalized) : q.initials;
  q.stripped = strip_whitespace_units(q.normalized);
  q.near_usable = q.stripped.size() >= 2 && contains_cjk_units(q.stripped);
  q.pinyin_query = lower_full(q.normalized);
  q.cjk = contains_cjk_units(q.normalized);
  return q;
}

// The unit tiers over prepared units when the text has them.
static bool may_spell(const TextForms& text, std::u16string_view q) {
  return text.units != nullptr ? units_may_spell(*text.units, q) : units_may_spell(text.normalized, q);
}
static bool unit_chain(const TextForms& text, std::u16string_view q) {
  return text.units != nullptr ? has_unit_chain(*text.units, q) : match_unit_chain_in(text.normalized, q).has_value();
}
static bool unit_subsequence(const TextForms& text, std::u16string_view q) {
  return text.units != nullptr ? has_fuzzy_subsequence(*text.units, q)
                               : fuzzy_subsequence_positions(text.normalized, q).has_value();
}

std::uint32_t score_forms(const TextForms& text, const QueryForms& query) {
  const std::u16string_view t = text.normalized;
  if (t.empty() || query.normalized.empty()) return 0;
  if ((text.tiers & kSubstringTiers) != 0) {
    if (!text.folded.empty() ? text.folded.starts_with(query.folded) : starts_with_ignore_case(t, query.normalized)) {
      return 100;
    }
    if (const std::size_t p = find_in(text, query); p != std::u16string_view::npos) {
      return static_cast<std::uint32_t>(80 - (30 * static_cast<std::uint64_t>(p)) / t.size());
    }
  }
  if ((text.tiers & kInitialsTier) != 0 && query.initials_usable && has_word_initials(t, query.initials)) return 55;
  if (!text.cjk && !query.cjk) return 0;
  if ((text.tiers & kPinyinTier) != 0 && pinyin_tier(text, query)) return 50;
  const bool units_possible = text.cjk && (text.tiers & kUnitTiers) != 0 && may_spell(text, query.lowered);
  if (units_possible && unit_chain(text, query.lowered)) return 50;
  if ((text.tiers & kNearTier) != 0 && query.near_usable && match_near_sequence(t, query.stripped)) return 25;
  if (units_possible && unit_subsequence(text, query.lowered)) return 20;
  return 0;
}

bool char_tiers(const TextForms& text, const QueryForms& query) {
  const std::u16string_view t = text.normalized;
  if ((text.tiers & kInitialsTier) != 0 && query.initials_usable && has_word_initials(t, query.initials)) return true;
  if ((text.tiers & kNearTier) != 0 && query.near_usable && match_near_sequence(t, query.stripped)) return true;
  if (text.cjk && (text.tiers & kUnitTiers) != 0 && may_spell(text, query.lowered)) {
    if (unit_chain(text, query.lowered)) return true;
    if (unit_subsequence(text, query.lowered)) return true;
  }
  return false;
}

bool match_forms(const TextForms& text, const QueryForms& query, const QueryForms& char_query) {
  if (query.normalized.empty()) return true;
  if (find_in(text, query) != std::u16string_view::npos) return true;
  if ((text.cjk || query.cjk) && pinyin_tier(text, query)) return true;
  return char_tiers(text, char_query);
}

std::string prepare_fuzzy_query(std::string_view text_in) {
  const std::string_view trimmed = text::trim(text_in);
  if (trimmed.empty()) return {};
  std::u16string candidate = text::utf8_to_utf16(trimmed);
  if (!contains_cjk_units(candidate)) {
    bool latin1 = true;
    std::string bytes;
    for (const char16_t u : candidate) {
      if (u > 0xFF) {
        latin1 = false;
        break;
      }
      bytes.push_back(static_cast<char>(u));
    }
    if (latin1 && text::is_valid_utf8(bytes)) {
      std::u16string decoded = text::utf8_to_utf16(bytes);
      if (contains_cjk_units(decoded)) candidate = std::move(decoded);
    }
  }
  return text::utf16_to_utf8(nfkc(candidate));
}

std::uint32_t fuzzy_score(std::string_view text_in, std::string_view query) {
  const std::string_view trimmed = text::trim(query);
  if (text_in.empty() || trimmed.empty()) return 0;
  const std::u16string t = nfkc(text::utf8_to_utf16(text_in));
  QueryForms q = query_forms(nfkc(text::utf8_to_utf16(trimmed)));
  if (q.normalized.empty()) return 0;
  return score_forms(TextForms{t, {}, contains_cjk_units(t), nullptr}, q);
}

// The query of the character tiers: trimmed once more, normalised again
// when that removed anything.
static QueryForms char_tier_query(const QueryForms& q) {
  const std::u16string_view again = trim_units(q.normalized);
  if (again.size() == q.normalized.size()) return q;
  return query_forms(nfkc(again));
}

bool fuzzy_match_text(std::string_view text_in, std::string_view query) {
  const std::string_view trimmed = text::trim(query);
  if (trimmed.empty()) return true;
  if (text_in.empty()) return false;
  const std::u16string t = nfkc(text::utf8_to_utf16(text_in));
  const QueryForms q = query_forms(nfkc(text::utf8_to_utf16(trimmed)));
  if (q.normalized.empty()) return true;
  return match_forms(TextForms{t, {}, contains_cjk_units(t), nullptr}, q, char_tier_query(q));
}

bool match_char_tiers(std::string_view normalized_text, std::string_view normalized_query) {
  const std::u16string t = text::utf8_to_utf16(normalized_text);
  return char_tiers(TextForms{t, {}, contains_cjk_units(t), nullptr},
                    query_forms(text::utf8_to_utf16(normalized_query)));
}

bool fuzzy_char_match(std::string_view text_in, std::string_view query) {
  const std::u16string t = nfkc(text::utf8_to_utf16(text_in));
  return char_tiers(TextForms{t, {}, contains_cjk_units(t), nullptr},
                    query_forms(nfkc(text::utf8_to_utf16(text::trim(query)))));
}

std::vector<QueryTerm> query_terms(std::string_view query) {
  std::vector<QueryTerm> terms;
  std::u16string without;
  for (const char16_t u : text::utf8_to_utf16(query)) {
    if (u != u'\'') without.push_back(u);
  }
  std::size_t start = 0;
  while (start <= without.size()) {
    std::size_t end = without.find(u' ', start);
    if (end == std::u16string::npos) end = without.size();
    if (end > start) {
      QueryTerm term;
      term.units = without.substr(start, end - start);
      term.folded.resize(term.units.size());
      for (std::size_t i = 0; i < term.units.size(); ++i) term.folded[i] = fold_upper(term.units[i]);
      term.lowered = lower_full(term.units);
      term.cjk = contains_cjk_units(term.units);
      term.char_query = query_forms(nfkc(trim_units(term.units)));
      terms.push_back(std::move(term));
    }
    start = end + 1;
  }
  return terms;
}

bool text_matches_query(std::string_view query, const std::vector<std::string>& texts) {
  if (text::is_blank(query)) return true;
  const std::vector<QueryTerm> terms = query_terms(query);
  for (const std::string& text_value : texts) {
    if (text::is_blank(text_value)) continue;
    if (terms.empty()) return true;
    const std::u16string t = text::utf8_to_utf16(text_value);
    const bool t_cjk = contains_cjk_units(t);
    const PinyinKey key = build_pinyin_key_units(t);
    const std::u16string normalized = nfkc(t);
    bool all = true;
    for (const QueryTerm& term : terms) {
      if (!term_matches(t, t_cjk, key, term.units, term.cjk, term.char_query, normalized)) {
        all = false;
        break;
      }
    }
    if (all) return true;
  }
  return false;
}

std::optional<std::uint32_t> index_of_ignore_case(std::string_view text_in, std::string_view query) {
  const std::size_t at = find_ignore_case(text::utf8_to_utf16(text_in), text::utf8_to_utf16(query));
  if (at == std::u16string_view::npos) return std::nullopt;
  return static_cast<std::uint32_t>(at);
}

bool contains_cjk(std::string_view text_in) {
  std::size_t pos = 0;
  while (pos < text_in.size()) {
    const auto c = text::decode_utf8_at(text_in, pos);
    if (!c) {
      ++pos;
      continue;
    }
    if (is_cjk(*c)) return true;
  }
  return false;
}

}  // namespace vantrell::search
