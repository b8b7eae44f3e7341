#pragma once

#include <optional>
#include <string>

// Pinyin readings of the CJK Unified Ideographs (U+4E00 to U+9FFF), the
// per-character lookup behind searching Chinese text by its spelling.
// Readings are toneless lower-case ASCII syllables of at most six letters,
// 'v' standing for ü. The tables are compiled in; every call is a constant-
// time table read.
namespace vantrell {

// Every reading of `c` joined by one space, in descending alphabetical order
// ("xing heng hang" for 行); the character itself as UTF-8 when it has no
// reading; the empty text outside the block.
std::string pinyin_readings(char32_t c);

// The first of those readings (the one `pinyin_readings` lists first); the
// character itself when it has no reading; nothing outside the block. The
// result always fits the string's inline buffer, so it never allocates.
std::optional<std::string> pinyin_primary_reading(char32_t c);

}  // namespace vantrell
