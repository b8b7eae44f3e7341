#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "unihan_readings.h"

namespace vantrell::pinyin_gen {

// At most this many readings are kept for one character.
inline constexpr std::size_t kMaxReadings = 4;

// The toneless, lower-case spelling of one reading as Unihan writes it:
// tone marks are dropped and ü becomes 'v' ("lǜ" -> "lv", "Zhōng" -> "zhong").
// Nothing when the reading holds a character pinyin does not use.
std::optional<std::string> toneless_spelling(std::string_view reading);

// The readings listed in one field value, in order, as written:
// "10028.100:zhōng,zhòng" (dictionary locations before the colon),
// "de(75596) dì(157)" (frequencies in parentheses) and "zhōng" alike.
std::vector<std::string> field_readings(std::string_view value);

// The syllable indices of one character's readings, in descending
// alphabetical order of their spellings; empty when it has none.
//
// The readings of the two modern standard dictionaries (kXHC1983 and
// kTGHZ2013) are the character's readings; without any, those of the large
// historical dictionary (kHanyuPinyin), then those of the frequency corpus
// (kHanyuPinlu). The customary readings (kMandarin) are always added, so a
// character that no dictionary field covers is still found by its customary
// reading. Readings that are no syllable of the table (interjections such as
// "hm" or "ng") are left out. When more than kMaxReadings remain, the
// customary readings stay and, of the others, those that most of the five
// fields confirm.
std::vector<std::size_t> choose_readings(const UnihanFields& fields);

}  // namespace vantrell::pinyin_gen
