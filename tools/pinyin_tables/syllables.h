#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace vantrell::pinyin_gen {

// The toneless syllables a reading may have, in alphabetical order; a
// syllable is referred to by its position here. 'v' stands for ü.
inline constexpr std::size_t kSyllableCount = 403;
extern const std::array<std::string_view, kSyllableCount> kSyllables;

// Position of `spelling` in kSyllables, or nothing when it is not a syllable.
std::optional<std::size_t> syllable_index(std::string_view spelling);

}  // namespace vantrell::pinyin_gen
