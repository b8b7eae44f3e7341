#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Finding text by what is typed for it: Chinese text by its pinyin (whole
// syllables, first letters or a mix, every reading of a character counted),
// Latin text by prefixes of consecutive words ("hw" finds "Hello World").
namespace vantrell::search {

// Pinyin matching looks at the first 30 tokens of a text only.
inline constexpr std::size_t kMaxPinyinTokens = 30;

// The pinyin of one ideograph of U+4E00..U+9FFF, built once from the
// readings tables.
struct PinyinEntry {
  std::u16string token;    // readings joined by '|', then '|' and the character
  std::u16string primary;  // the first reading; empty when there is none
  std::uint32_t letters = 0;  // bit ('a' + n) for each letter of any reading
};
// Null outside the block.
const PinyinEntry* pinyin_entry(char32_t c);

// The query without spaces and apostrophes, lower-cased (full mapping).
std::string initials_key(std::string_view query);
std::u16string initials_key_units(std::u16string_view query);

// Tokens separated by single spaces: runs of characters that are neither a
// space nor an ideograph, lower-cased, and one "readings|character" token
// per ideograph ("hi, zhong|中 guo|国 !" for "Hi, 中国!").
std::string build_pinyin_key(std::string_view text);

// A pinyin key cut after its first 30 tokens, with the token starts: all
// that matching ever reads of a text.
struct PinyinKey {
  std::u16string units;
  std::array<std::int32_t, kMaxPinyinTokens> starts{};
  std::size_t count = 0;
};
PinyinKey build_pinyin_key_units(std::u16string_view text);

bool match_pinyin(std::string_view key, std::string_view query);
// `lowered_query` already in lower case (full mapping).
bool match_pinyin_key(const PinyinKey& key, std::u16string_view lowered_query);
bool match_pinyin_words(std::u16string_view key, std::u16string_view query,
                        const std::array<std::int32_t, kMaxPinyinTokens>& starts, std::size_t count);

// Maximal runs of ASCII letters and digits as (start, length).
std::vector<std::pair<std::size_t, std::size_t>> ascii_word_runs(std::u16string_view units);

// The UTF-16 positions of the text's units that spell `key` as prefixes of
// consecutive ASCII words; each word gives its longest agreeing prefix.
std::optional<std::vector<std::uint32_t>> match_word_initials(std::string_view text, std::string_view key);
std::optional<std::vector<std::uint32_t>> match_word_initials_units(std::u16string_view text, std::u16string_view key);
// The same answer without positions, and without allocating.
bool has_word_initials(std::u16string_view text, std::u16string_view key);

}  // namespace vantrell::search
