#include "core/model/pinyin.h"

#include <cstdint>
#include <string_view>

#include "core/base/text.h"
#include "core/model/pinyin_tables.h"

namespace vantrell {
namespace {

namespace tables = pinyin_tables;

constexpr std::uint64_t kSyllableMask = (std::uint64_t{1} << tables::kSyllableBits) - 1;

bool in_block(char32_t c) { return c >= tables::kFirstCodePoint && c <= tables::kLastCodePoint; }

std::int16_t character_entry(char32_t c) { return tables::kCharacters[c - tables::kFirstCodePoint]; }

std::uint64_t polyphone_entry(std::int16_t entry) {
  return tables::kPolyphones[tables::kFirstPolyphone - entry];
}

std::string_view syllable(std::uint64_t index) { return tables::kSyllables[index]; }

std::string character_text(char32_t c) {
  std::string out;
  text::append_utf8(out, c);
  return out;
}

}  // namespace

std::string pinyin_readings(char32_t c) {
  if (!in_block(c)) return {};
  const std::int16_t entry = character_entry(c);
  if (entry >= 0) return std::string(syllable(static_cast<std::uint64_t>(entry)));
  if (entry == tables::kNoReading) return character_text(c);

  const std::uint64_t packed = polyphone_entry(entry);
  const unsigned count = static_cast<unsigned>(packed >> tables::kReadingCountShift);
  const auto reading = [packed](unsigned i) {
    return syllable((packed >> (tables::kSyllableBits * i)) & kSyllableMask);
  };
  // Reserving the exact size keeps the usual text (at most 15 bytes) in the
  // string's inline buffer.
  std::size_t size = 0;
  for (unsigned i = 0; i < count; ++i) size += (i > 0 ? 1 : 0) + reading(i).size();
  std::string out;
  out.reserve(size);
  for (unsigned i = 0; i < count; ++i) {
    if (i > 0) out.push_back(' ');
    out.append(reading(i));
  }
  return out;
}

std::optional<std::string> pinyin_primary_reading(char32_t c) {
  if (!in_block(c)) return std::nullopt;
  const std::int16_t entry = character_entry(c);
  if (entry >= 0) return std::string(syllable(static_cast<std::uint64_t>(entry)));
  if (entry == tables::kNoReading) return character_text(c);
  return std::string(syllable(polyphone_entry(entry) & kSyllableMask));
}

}  // namespace vantrell
