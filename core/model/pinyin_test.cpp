#include "core/model/pinyin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/text.h"

namespace vantrell {
namespace {

std::string utf8(char32_t c) {
  std::string out;
  text::append_utf8(out, c);
  return out;
}

std::vector<std::string> split_spaces(const std::string& s) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t space = s.find(' ', start);
    parts.push_back(s.substr(start, space - start));
    if (space == std::string::npos) return parts;
    start = space + 1;
  }
}

struct ReadingCase {
  char32_t c;
  const char* readings;
  const char* primary;
};

TEST(PinyinReadings, KnownCharacters) {
  const ReadingCase cases[] = {
      {U'一', "yi", "yi"},
      {U'中', "zhong", "zhong"},
      {U'国', "guo", "guo"},
      {U'丁', "zheng ding", "zheng"},
      {U'的', "di de", "di"},
      {U'了', "liao le", "liao"},
      {U'行', "xing heng hang", "xing"},
      {U'和', "huo hu he", "huo"},
      {U'哪', "nei ne nai na", "nei"},  // four readings, three spaces
      // ü is written 'v'.
      {U'女', "nv", "nv"},
      {U'虐', "nve", "nve"},
      {U'略', "lve", "lve"},
      {U'绿', "lv lu", "lv"},
      // The syllable "a" has index 0; as the last reading it must not be
      // mistaken for the end of the entry.
      {U'阿', "e a", "e"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(utf8(k.c));
    EXPECT_EQ(pinyin_readings(k.c), k.readings);
    EXPECT_EQ(pinyin_primary_reading(k.c), std::optional<std::string>(k.primary));
  }
}

TEST(PinyinReadings, CharacterWithoutReadingGivesItself) {
  // 兙 (a unit read as two syllables) has no one-syllable reading.
  EXPECT_EQ(pinyin_readings(0x5159), "\u5159");
  EXPECT_EQ(pinyin_primary_reading(0x5159), std::optional<std::string>("\u5159"));
}

TEST(PinyinReadings, CharactersKnownOnlyByTheirCustomaryReadingAreFound) {
  // 丒 has no dictionary reading in the Unihan data, only a customary one.
  EXPECT_EQ(pinyin_readings(0x4E12), "chou");
  EXPECT_EQ(pinyin_primary_reading(0x4E12), std::optional<std::string>("chou"));
}

TEST(PinyinReadings, OnlyTheBlockHasReadings) {
  EXPECT_EQ(pinyin_readings(0x4E00), "yi");
  EXPECT_FALSE(pinyin_readings(0x9FFF).empty());
  EXPECT_TRUE(pinyin_primary_reading(0x9FFF).has_value());
  for (char32_t c : {char32_t{0}, U'a', char32_t{0x3400}, char32_t{0x4DFF}, char32_t{0xA000},
                     char32_t{0xF900}, char32_t{0x20000}, char32_t{0x10FFFF}, char32_t{0x110000},
                     char32_t{0xFFFFFFFF}}) {
    SCOPED_TRACE(static_cast<unsigned>(c));
    EXPECT_EQ(pinyin_readings(c), "");
    EXPECT_EQ(pinyin_primary_reading(c), std::nullopt);
  }
}

// Every entry of the generated tables: one to four distinct lower-case
// syllables of at most six letters in descending order, the primary reading
// first; or the character itself.
TEST(PinyinReadings, EveryCharacterOfTheBlockIsWellFormed) {
  std::size_t with_reading = 0;
  std::size_t without_reading = 0;
  std::size_t several = 0;
  for (char32_t c = 0x4E00; c <= 0x9FFF; ++c) {
    const std::string readings = pinyin_readings(c);
    const auto primary = pinyin_primary_reading(c);
    ASSERT_TRUE(primary.has_value()) << static_cast<unsigned>(c);
    if (readings == utf8(c)) {
      EXPECT_EQ(*primary, readings);
      ++without_reading;
      continue;
    }
    ++with_reading;
    const auto parts = split_spaces(readings);
    ASSERT_GE(parts.size(), 1u);
    ASSERT_LE(parts.size(), 4u) << readings;
    if (parts.size() > 1) ++several;
    EXPECT_EQ(*primary, parts.front()) << readings;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      ASSERT_GE(parts[i].size(), 1u) << readings;
      ASSERT_LE(parts[i].size(), 6u) << readings;
      for (char ch : parts[i]) {
        ASSERT_TRUE(ch >= 'a' && ch <= 'z') << readings;
      }
      if (i > 0) {
        ASSERT_GT(parts[i - 1], parts[i]) << readings;
      }
    }
  }
  // Most of the block is read: with Debian 12's Unihan data, 105 of the
  // 20,992 ideographs have no reading; no more than 454 may.
  EXPECT_LE(without_reading, 454u);
  EXPECT_EQ(with_reading + without_reading, 20992u);
  // A good share has several readings.
  EXPECT_GT(several, 2000u);
}

}  // namespace
}  // namespace vantrell
