#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Character-by-character matching for Chinese text: every non-blank
// character is one unit, an ideograph standing for its primary pinyin
// syllable, any other character for its lower-case form. Queries spell units
// by their prefixes, in a chain or with short gaps, or name the characters
// themselves close to each other.
namespace vantrell::search {

struct MatchUnit {
  std::array<char16_t, 8> text{};
  std::uint8_t length = 0;
  std::uint32_t position = 0;  // UTF-16 index of the character in the text

  std::u16string_view view() const { return {text.data(), length}; }
};

struct UnitSpan {
  std::uint32_t start = 0;
  std::uint32_t length = 0;
  friend bool operator==(const UnitSpan&, const UnitSpan&) = default;
};

std::string strip_whitespace(std::string_view text);
std::u16string strip_whitespace_units(std::u16string_view text);

std::vector<MatchUnit> build_match_units(std::u16string_view normalized);
// The unit of the character at `at` (which must not be White_Space); sets
// `width` to the character's units.
MatchUnit match_unit_at(std::u16string_view text, std::size_t at, std::size_t& width);

// The query spelled by prefixes of consecutive units, each contributing.
std::optional<UnitSpan> match_unit_chain(const std::vector<MatchUnit>& units, std::u16string_view lowered_query);
// The same over the text's units, without building the list.
std::optional<UnitSpan> match_unit_chain_in(std::u16string_view text, std::u16string_view lowered_query);

// The same with at most four units skipped in a row: the indexes of the
// units taken, earlier units preferred.
std::optional<std::vector<std::uint32_t>> fuzzy_subsequence_match(const std::vector<MatchUnit>& units,
                                                                  std::u16string_view lowered_query);
// The same over the text's units, answering the positions of the units
// taken. Remembers only the failed states that a later start can still
// reach, so its memory follows the query, not the text.
std::optional<std::vector<std::uint32_t>> fuzzy_subsequence_positions(std::u16string_view text,
                                                                     std::u16string_view lowered_query);

// Whether the query is a subsequence of the text's unit texts joined: what
// both the chain and the subsequence need, checked in one linear pass.
bool units_may_spell(std::u16string_view text, std::u16string_view lowered_query);

// A text's units worked out once, for a text matched again and again: the
// unit texts joined, and where each unit's text ends in `joined`.
struct UnitString {
  std::u16string joined;
  std::vector<std::uint32_t> ends;
  std::size_t bytes() const { return joined.capacity() * 2 + ends.capacity() * 4; }
};
UnitString build_unit_string(std::u16string_view normalized);
// The answers above over prepared units, without positions.
bool units_may_spell(const UnitString& units, std::u16string_view lowered_query);
bool has_unit_chain(const UnitString& units, std::u16string_view lowered_query);
bool has_fuzzy_subsequence(const UnitString& units, std::u16string_view lowered_query);

// The query's units in order in the text, ignoring case, the first within
// the first 65 units and each next at most four units after the previous:
// the positions of the smallest such match.
std::optional<std::vector<std::uint32_t>> match_near_sequence(std::u16string_view text, std::u16string_view query);
std::optional<std::vector<std::uint32_t>> match_near_sequence(std::string_view text, std::string_view query);

}  // namespace vantrell::search
