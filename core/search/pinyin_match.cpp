#include "core/search/pinyin_match.h"

#include <algorithm>
#include <memory>

#include "core/base/text.h"
#include "core/model/pinyin.h"
#include "core/search/unicode_forms.h"

namespace vantrell::search {
namespace {

constexpr char32_t kFirstIdeograph = 0x4E00;
constexpr char32_t kLastIdeograph = 0x9FFF;

std::u16string ascii_units(std::string_view s) { return std::u16string(s.begin(), s.end()); }

bool is_ascii_alnum(char16_t u) {
  return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

char16_t ascii_lower_unit(char16_t u) { return (u >= u'A' && u <= u'Z') ? static_cast<char16_t>(u + 32) : u; }

// Appends the token of one ideograph, or of the current run, to the key.
template <typename OnToken>
void walk_pinyin_tokens(std::u16string_view text, OnToken&& on_token) {
  std::u16string run;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t w = 1;
    const char32_t c = decode_at(text, i, w);
    i += w;
    if (c == U' ') {
      if (!run.empty() && !on_token(std::u16string_view(run))) return;
      run.clear();
    } else if (const PinyinEntry* entry = pinyin_entry(c)) {
      if (!run.empty() && !on_token(std::u16string_view(run))) return;
      run.clear();
      if (!on_token(std::u16string_view(entry->token))) return;
    } else {
      append_lower(run, c);
    }
  }
  if (!run.empty()) on_token(std::u16string_view(run));
}

// How many query units from `from` one alternative of the token at `start`
// spells, the best alternative counting.
std::size_t token_contribution(std::u16string_view key, std::size_t start, std::u16string_view query,
                               std::size_t from) {
  std::size_t best = 0;
  // Alternatives are the parts between '|' up to the token's end.
  std::size_t alt = start;
  while (alt < key.size() && key[alt] != u' ') {
    std::size_t count = 0;
    std::size_t k = alt;
    bool agreeing = true;
    for (; k < key.size() && key[k] != u' ' && key[k] != u'|'; ++k) {
      if (agreeing && from + count < query.size() && key[k] == query[from + count]) {
        ++count;
      } else {
        agreeing = false;
      }
    }
    best = std::max(best, count);
    if (k >= key.size() || key[k] == u' ') break;
    alt = k + 1;
  }
  return best;
}

}  // namespace

const PinyinEntry* pinyin_entry(char32_t c) {
  if (c < kFirstIdeograph || c > kLastIdeograph) return nullptr;
  static const std::unique_ptr<std::vector<PinyinEntry>> entries = [] {
    auto table = std::make_unique<std::vector<PinyinEntry>>(kLastIdeograph - kFirstIdeograph + 1);
    for (char32_t ch = kFirstIdeograph; ch <= kLastIdeograph; ++ch) {
      PinyinEntry& e = (*table)[ch - kFirstIdeograph];
      const std::string readings = pinyin_readings(ch);
      const bool has_reading = !readings.empty() && static_cast<unsigned char>(readings[0]) < 0x80;
      if (has_reading) {
        for (const char r : readings) {
          if (r == ' ') {
            e.token.push_back(u'|');
          } else {
            e.token.push_back(static_cast<char16_t>(r));
            if (r >= 'a' && r <= 'z') e.letters |= std::uint32_t{1} << (r - 'a');
          }
        }
        e.primary = ascii_units(std::string_view(readings).substr(0, readings.find(' ')));
      } else {
        e.token.push_back(static_cast<char16_t>(ch));
      }
      e.token.push_back(u'|');
      e.token.push_back(static_cast<char16_t>(ch));
    }
    return table;
  }();
  return &(*entries)[c - kFirstIdeograph];
}

std::u16string initials_key_units(std::u16string_view query) {
  std::u16string out;
  out.reserve(query.size());
  for (std::size_t i = 0; i < query.size();) {
    std::size_t w = 1;
    const char32_t c = decode_at(query, i, w);
    i += w;
    if (c == U' ' || c == U'\'') continue;
    append_lower(out, c);
  }
  return out;
}

std::string initials_key(std::string_view query) {
  return text::utf16_to_utf8(initials_key_units(text::utf8_to_utf16(query)));
}

std::string build_pinyin_key(std::string_view text) {
  std::u16string key;
  key.reserve(text.size() * 4);
  walk_pinyin_tokens(text::utf8_to_utf16(text), [&](std::u16string_view token) {
    if (!key.empty()) key.push_back(u' ');
    key += token;
    return true;
  });
  return text::utf16_to_utf8(key);
}

PinyinKey build_pinyin_key_units(std::u16string_view text) {
  PinyinKey key;
  walk_pinyin_tokens(text, [&](std::u16string_view token) {
    if (!key.units.empty()) key.units.push_back(u' ');
    key.starts[key.count++] = static_cast<std::int32_t>(key.units.size());
    key.units += token;
    return key.count < kMaxPinyinTokens;
  });
  return key;
}

bool match_pinyin_words(std::u16string_view key, std::u16string_view query,
                        const std::array<std::int32_t, kMaxPinyinTokens>& starts, std::size_t count) {
  const std::size_t m = query.size();
  const std::size_t n = std::min(count, kMaxPinyinTokens);
  if (n == 0 || m == 0) return m == 0;
  std::size_t consumed = 0;
  std::size_t w = 0;
  std::optional<std::size_t> first;
  std::size_t last = 0;
  while (w < n && consumed < m) {
    const auto start = static_cast<std::size_t>(starts[w]);
    const std::size_t b = token_contribution(key, start, query, consumed);
    if (b > 0) {
      consumed += b;
      if (!first) first = w;
      last = b;
      ++w;
      continue;
    }
    if (consumed == 0) {
      ++w;
      continue;
    }
    // Give back units of the previous token: it keeps at least two.
    bool resumed = false;
    const std::size_t limit = std::max<std::size_t>(last > 0 ? last - 1 : 0, 1);
    for (std::size_t d = 1; d < limit; ++d) {
      const std::size_t again = token_contribution(key, start, query, consumed - d);
      if (again > 0) {
        consumed = consumed - d + again;
        last = again;
        ++w;
        resumed = true;
        break;
      }
    }
    if (!resumed) {
      w = *first + 1;
      consumed = 0;
      first.reset();
      last = 0;
    }
  }
  return consumed == m;
}

bool match_pinyin_key(const PinyinKey& key, std::u16string_view lowered_query) {
  if (lowered_query.empty()) return false;
  return match_pinyin_words(key.units, lowered_query, key.starts, key.count);
}

bool match_pinyin(std::string_view key, std::string_view query) {
  if (query.empty()) return false;
  const std::u16string lowered = lower_full(text::utf8_to_utf16(query));
  const std::u16string units = text::utf8_to_utf16(key);
  std::array<std::int32_t, kMaxPinyinTokens> starts{};
  std::size_t count = 0;
  for (std::size_t i = 0; i < units.size() && count < kMaxPinyinTokens; ++i) {
    if (units[i] != u' ' && (i == 0 || units[i - 1] == u' ')) starts[count++] = static_cast<std::int32_t>(i);
  }
  return match_pinyin_words(units, lowered, starts, count);
}

std::vector<std::pair<std::size_t, std::size_t>> ascii_word_runs(std::u16string_view units) {
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  std::size_t i = 0;
  while (i < units.size()) {
    if (!is_ascii_alnum(units[i])) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < units.size() && is_ascii_alnum(units[i])) ++i;
    runs.emplace_back(start, i - start);
  }
  return runs;
}

namespace {

// One attempt per starting word, each word giving its longest prefix that
// agrees with the key; `on_unit` sees each matched position.
template <typename OnUnit>
bool word_initials_from(std::u16string_view text, std::size_t word_start, std::u16string_view key, OnUnit&& on_unit) {
  std::size_t k = 0;
  std::size_t i = word_start;
  while (k < key.size()) {
    while (i < text.size() && !is_ascii_alnum(text[i])) ++i;
    if (i >= text.size()) return false;
    std::size_t c = 0;
    while (i < text.size() && is_ascii_alnum(text[i]) && k < key.size() && ascii_lower_unit(text[i]) == key[k]) {
      on_unit(static_cast<std::uint32_t>(i));
      ++c;
      ++k;
      ++i;
    }
    if (c == 0) return false;
    while (i < text.size() && is_ascii_alnum(text[i])) ++i;
  }
  return true;
}

template <typename OnWordStart>
void for_each_word_start(std::u16string_view text, OnWordStart&& on_start) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (is_ascii_alnum(text[i]) && (i == 0 || !is_ascii_alnum(text[i - 1]))) {
      if (on_start(i)) return;
    }
  }
}

}  // namespace

std::optional<std::vector<std::uint32_t>> match_word_initials_units(std::u16string_view text, std::u16string_view key) {
  if (key.empty()) return std::nullopt;
  std::optional<std::vector<std::uint32_t>> result;
  std::vector<std::uint32_t> positions;
  for_each_word_start(text, [&](std::size_t start) {
    positions.clear();
    if (word_initials_from(text, start, key, [&](std::uint32_t p) { positions.push_back(p); })) {
      result = positions;
      return true;
    }
    return false;
  });
  return result;
}

bool has_word_initials(std::u16string_view text, std::u16string_view key) {
  if (key.empty()) return false;
  bool found = false;
  for_each_word_start(text, [&](std::size_t start) {
    found = word_initials_from(text, start, key, [](std::uint32_t) {});
    return found;
  });
  return found;
}

std::optional<std::vector<std::uint32_t>> match_word_initials(std::string_view text, std::string_view key) {
  return match_word_initials_units(text::utf8_to_utf16(text), text::utf8_to_utf16(key));
}

}  // namespace vantrell::search
