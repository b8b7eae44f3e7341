#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The matcher behind every list search: does a text match a query, and how
// well (0 to 100). Case-insensitive substring search on the NFKC forms,
// prefixes of consecutive words, pinyin of Chinese text and loose character
// sequences inside it. Positions are UTF-16 units.
namespace vantrell::search {

// The user's search text made ready once: trimmed, UTF-8 that was read as
// Latin-1 repaired when that yields Chinese text, and NFKC.
std::string prepare_fuzzy_query(std::string_view text);

// 100 prefix, 51..80 substring (earlier scores higher), 55 word prefixes,
// 50 pinyin or unit chain, 25 near sequence, 20 unit subsequence, 0 none.
std::uint32_t fuzzy_score(std::string_view text, std::string_view query);
// Whether any tier matches; a blank query matches every text.
bool fuzzy_match_text(std::string_view text, std::string_view query);
// Every term of the query (split at spaces, apostrophes removed) matches one
// and the same non-blank text; true for a blank query.
bool text_matches_query(std::string_view query, const std::vector<std::string>& texts);
// The character tiers alone (word prefixes, near sequence, units).
bool fuzzy_char_match(std::string_view text, std::string_view query);
// The same over texts already in NFKC.
bool match_char_tiers(std::string_view normalized_text, std::string_view normalized_query);

std::optional<std::uint32_t> index_of_ignore_case(std::string_view text, std::string_view query);
bool contains_cjk(std::string_view text);

}  // namespace vantrell::search
