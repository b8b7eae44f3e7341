#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "unihan_readings.h"

namespace vantrell::pinyin_gen {

// The ideograph block the tables cover.
inline constexpr char32_t kFirstCodePoint = 0x4E00;
inline constexpr char32_t kLastCodePoint = 0x9FFF;

// A character entry of 0 or more is its single syllable; kNoReading means no
// reading; kFirstPolyphone and below select polyphone entry -value - 2.
inline constexpr std::int16_t kNoReading = -1;
inline constexpr std::int16_t kFirstPolyphone = -2;

// A polyphone entry packs up to four 12-bit syllable indices, the first
// reading in the lowest bits. The number of readings sits in the top four
// bits: a group of zeros is the syllable "a", so it cannot mark the end.
inline constexpr unsigned kSyllableBits = 12;
inline constexpr unsigned kReadingCountShift = 60;

struct PinyinTables {
  std::vector<std::int16_t> characters;  // one per code point of the block
  std::vector<std::uint64_t> polyphones;  // in code-point order of their users
};

Result<PinyinTables> build_pinyin_tables(const UnihanCharacters& characters);

// The generated header (declarations and layout constants) and the source
// file that defines the tables; the source includes the header as
// `header_include`.
std::string render_tables_header(const PinyinTables& tables);
std::string render_tables_source(const PinyinTables& tables, std::string_view header_include);

}  // namespace vantrell::pinyin_gen
