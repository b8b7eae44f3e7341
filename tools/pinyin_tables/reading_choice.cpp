#include "reading_choice.h"

#include <algorithm>
#include <array>

#include "core/base/text.h"
#include "syllables.h"

namespace vantrell::pinyin_gen {
namespace {

// The plain letter a precomposed pinyin vowel or consonant stands for.
std::optional<char> base_letter(char32_t c) {
  switch (c) {
    case U'à': case U'á': case U'â': case U'ā': case U'ǎ':
      return 'a';
    case U'è': case U'é': case U'ê': case U'ē': case U'ě': case U'ế': case U'ề':
      return 'e';
    case U'ì': case U'í': case U'î': case U'ī': case U'ǐ':
      return 'i';
    case U'ò': case U'ó': case U'ô': case U'ō': case U'ǒ':
      return 'o';
    case U'ù': case U'ú': case U'û': case U'ū': case U'ǔ':
      return 'u';
    case U'ü': case U'ǖ': case U'ǘ': case U'ǚ': case U'ǜ':
      return 'v';
    case U'ń': case U'ň': case U'ǹ':
      return 'n';
    case U'ḿ':
      return 'm';
    default:
      return std::nullopt;
  }
}

constexpr char32_t kCombiningDiaeresis = 0x0308;

bool is_combining_mark(char32_t c) { return c >= 0x0300 && c <= 0x036F; }

std::vector<std::size_t> field_syllables(const UnihanFields& fields, std::string_view name) {
  std::vector<std::size_t> out;
  const auto it = fields.find(name);
  if (it == fields.end()) return out;
  for (const std::string& reading : field_readings(it->second)) {
    const auto spelling = toneless_spelling(reading);
    if (!spelling) continue;
    const auto index = syllable_index(*spelling);
    if (index && std::find(out.begin(), out.end(), *index) == out.end()) out.push_back(*index);
  }
  return out;
}

void append_new(std::vector<std::size_t>& to, const std::vector<std::size_t>& from) {
  for (std::size_t s : from) {
    if (std::find(to.begin(), to.end(), s) == to.end()) to.push_back(s);
  }
}

}  // namespace

std::optional<std::string> toneless_spelling(std::string_view reading) {
  std::string out;
  std::size_t pos = 0;
  while (pos < reading.size()) {
    const auto c = text::decode_utf8_at(reading, pos);
    if (!c) return std::nullopt;
    if (*c >= U'a' && *c <= U'z') {
      out.push_back(static_cast<char>(*c));
    } else if (*c >= U'A' && *c <= U'Z') {
      out.push_back(static_cast<char>(*c - U'A' + U'a'));
    } else if (const auto letter = base_letter(*c)) {
      out.push_back(*letter);
    } else if (*c == kCombiningDiaeresis && !out.empty() && out.back() == 'u') {
      out.back() = 'v';
    } else if (!is_combining_mark(*c)) {
      return std::nullopt;
    }
  }
  if (out.empty()) return std::nullopt;
  return out;
}

std::vector<std::string> field_readings(std::string_view value) {
  std::vector<std::string> out;
  while (!value.empty()) {
    const std::size_t space = value.find(' ');
    std::string_view item = value.substr(0, space);
    value.remove_prefix(space == std::string_view::npos ? value.size() : space + 1);
    if (const std::size_t colon = item.rfind(':'); colon != std::string_view::npos) {
      item.remove_prefix(colon + 1);
    }
    if (const std::size_t paren = item.find('('); paren != std::string_view::npos) {
      item = item.substr(0, paren);
    }
    while (!item.empty()) {
      const std::size_t comma = item.find(',');
      const std::string_view reading = item.substr(0, comma);
      item.remove_prefix(comma == std::string_view::npos ? item.size() : comma + 1);
      if (!reading.empty()) out.emplace_back(reading);
    }
  }
  return out;
}

std::vector<std::size_t> choose_readings(const UnihanFields& fields) {
  const std::vector<std::size_t> customary = field_syllables(fields, "kMandarin");
  std::vector<std::size_t> chosen = field_syllables(fields, "kXHC1983");
  append_new(chosen, field_syllables(fields, "kTGHZ2013"));
  for (std::string_view fallback : {"kHanyuPinyin", "kHanyuPinlu"}) {
    if (!chosen.empty()) break;
    chosen = field_syllables(fields, fallback);
  }
  append_new(chosen, customary);

  if (chosen.size() > kMaxReadings) {
    static constexpr std::array<std::string_view, 5> kConfirming = {
        "kXHC1983", "kTGHZ2013", "kHanyuPinyin", "kHanyuPinlu", "kMandarin"};
    std::array<std::vector<std::size_t>, kConfirming.size()> listed;
    for (std::size_t i = 0; i < kConfirming.size(); ++i) listed[i] = field_syllables(fields, kConfirming[i]);
    // The customary readings always stay; the others by how many fields
    // confirm them.
    const auto support = [&](std::size_t syllable) {
      const bool is_customary = std::find(customary.begin(), customary.end(), syllable) != customary.end();
      return (is_customary ? 100 : 0) + std::count_if(listed.begin(), listed.end(), [&](const auto& l) {
        return std::find(l.begin(), l.end(), syllable) != l.end();
      });
    };
    std::stable_sort(chosen.begin(), chosen.end(),
                     [&](std::size_t a, std::size_t b) { return support(a) > support(b); });
    chosen.resize(kMaxReadings);
  }

  // Syllable indices follow alphabetical order, so descending indices are
  // descending spellings.
  std::sort(chosen.begin(), chosen.end(), std::greater<>());
  return chosen;
}

}  // namespace vantrell::pinyin_gen
