#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// A text in NFKC with what the tiers read of it. `folded` and `pinyin` may
// be left empty/null; they are then worked out on the spot.
struct TextForms {
  std::u16string_view normalized;
  std::u16string_view folded;  // same length as `normalized`, or empty
  bool cjk = false;
  const PinyinKey* pinyin = nullptr;
};

// fuzzy_score's tiers from the prefix on (text and query non-empty).
std::uint32_t score_forms(const TextForms& text, const QueryForms& query);
// fuzzy_match_text's tiers from the substring on; `char_query` is the query
// of the character tiers (the query trimmed once more).
bool match_forms(const TextForms& text, const QueryForms& query, const QueryForms& char_query);
bool char_tiers(const TextForms& text, const QueryForms& query);

}  // namespace vantrell::search
