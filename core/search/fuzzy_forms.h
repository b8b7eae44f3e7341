#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/search/pinyin_match.h"

// The matcher's tiers over forms prepared once: a query against many texts,
// or texts kept prepared by the search index.
namespace vantrell::search {

struct QueryForms {
  std::u16string normalized;  // NFKC of the trimmed query
  std::u16string folded;      // upper-case folded, unit by unit
  std::u16string initials;    // the initials key
  bool initials_usable = false;  // at least two units, all 'a'..'z'
  std::u16string lowered;     // the initials key, or the lower-cased query when that is empty
  std::u16string stripped;    // without White_Space
  bool near_usable = false;   // stripped holds CJK and at least two units
  std::u16string pinyin_query;  // lower-cased, for the pinyin key
  bool cjk = false;
};
// `normalized` must already be NFKC and non-empty for the tiers to run.
QueryForms query_forms(std::u16string normalized);

struct UnitString;

// Tiers of the matcher, for a caller that knows some of them cannot match a
// text (its letters lack what the query needs) and leaves them out.
enum TierBits : std::uint8_t {
  kSubstringTiers = 1,  // prefix and substring
  kPinyinTier = 2,
  kUnitTiers = 4,  // unit chain and subsequence
  kInitialsTier = 8,
  kNearTier = 16,
  kAllTiers = 31,
};

// A text in NFKC with what the tiers read of it. `folded`, `pinyin` and
// `units` may be left empty/null; they are then worked out on the spot.
struct TextForms {
  std::u16string_view normalized;
  std::u16string_view folded;  // same length as `normalized`, or empty
  bool cjk = false;
  const PinyinKey* pinyin = nullptr;
  const UnitString* units = nullptr;  // build_unit_string of `normalized`
  std::uint8_t tiers = kAllTiers;     // the tiers that may match
};

// fuzzy_score's tiers from the prefix on (text and query non-empty).
std::uint32_t score_forms(const TextForms& text, const QueryForms& query);
// fuzzy_match_text's tiers from the substring on; `char_query` is the query
// of the character tiers (the query trimmed once more).
bool match_forms(const TextForms& text, const QueryForms& query, const QueryForms& char_query);
bool char_tiers(const TextForms& text, const QueryForms& query);

// text_matches_query's terms: the query without apostrophes, split at
// spaces, each in the forms its three tests compare.
struct QueryTerm {
  std::u16string folded;   // the term as given, upper-case folded unit by unit
  std::u16string lowered;  // the term's full lower-case mapping, for pinyin keys
  bool cjk = false;
  QueryForms char_query;   // NFKC of the trimmed term, for the character tiers
  std::u16string units;    // the term as given
};
std::vector<QueryTerm> query_terms(std::string_view query);

}  // namespace vantrell::search
