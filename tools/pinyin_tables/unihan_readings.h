#pragma once

#include <map>
#include <string>
#include <string_view>

#include "core/base/error.h"

namespace vantrell::pinyin_gen {

// Field name ("kMandarin") -> raw value, for one character.
using UnihanFields = std::map<std::string, std::string, std::less<>>;
// Code point -> its fields.
using UnihanCharacters = std::map<char32_t, UnihanFields>;

// The whole text of a Unihan data file, plain or bzip2-compressed (as the
// distribution ships it); the compression is recognised by its magic bytes.
Result<std::string> load_unihan_text(const std::string& path);

// Parses the tab-separated lines "U+4E2D<TAB>kMandarin<TAB>zhōng" of a
// Unihan file, keeping the characters from `first` to `last`. Comment and
// blank lines are skipped; any other line that does not have that shape is
// an error naming its line number.
Result<UnihanCharacters> parse_unihan_lines(std::string_view text, char32_t first, char32_t last);

}  // namespace vantrell::pinyin_gen
