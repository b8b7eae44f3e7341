#include "core/text_actions/regex/engine_class.h"

#include <unicode/uchar.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <optional>

#include "core/base/text.h"
#include "core/text_actions/regex/case_equivalence.h"

namespace vantrell::text_actions {

namespace {

constexpr std::string_view kInvalidEngineClass = "正则字符类无效，已停止替换。";
constexpr std::string_view kTooDeep = "正则表达式嵌套过深，已停止替换。";

std::unexpected<RegexFailure> invalid() { return std::unexpected(RegexFailure(kInvalidEngineClass)); }

icu::UnicodeSet property_set(std::string_view name, bool& ok) {
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeSet set;
  if (name.size() > 2 && name.starts_with("Is")) {
    set.applyPropertyAlias(icu::UnicodeString::fromUTF8("Block"), icu::UnicodeString::fromUTF8(name.substr(2)),
                           status);
  } else {
    set.applyPropertyAlias(icu::UnicodeString::fromUTF8("General_Category"), icu::UnicodeString::fromUTF8(name),
                           status);
  }
  ok = U_SUCCESS(status);
  return set;
}

icu::UnicodeSet shorthand_set(char letter) {
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeSet set;
  switch (letter) {
    case 'd':
      set.applyIntPropertyValue(UCHAR_GENERAL_CATEGORY_MASK, U_GC_ND_MASK, status);
      break;
    case 's':
      set.applyIntPropertyValue(UCHAR_WHITE_SPACE, 1, status);
      break;
    default: {  // w
      icu::UnicodeSet part;
      set.applyIntPropertyValue(UCHAR_ALPHABETIC, 1, status);
      part.applyIntPropertyValue(UCHAR_GENERAL_CATEGORY_MASK, U_GC_M_MASK | U_GC_ND_MASK | U_GC_PC_MASK, status);
      set.addAll(part);
      part.applyIntPropertyValue(UCHAR_JOIN_CONTROL, 1, status);
      set.addAll(part);
      break;
    }
  }
  return set;
}

class ClassReader {
 public:
  explicit ClassReader(std::string_view p) : p_(p) {}

  std::expected<icu::UnicodeSet, RegexFailure> read_class(std::size_t& pos, int depth) {
    if (depth > kClassNestingLimit) return std::unexpected(RegexFailure(kTooDeep));
    if (pos >= p_.size() || p_[pos] != '[') return invalid();
    ++pos;
    bool negated = false;
    if (pos < p_.size() && p_[pos] == '^') {
      negated = true;
      ++pos;
    }
    icu::UnicodeSet result;
    icu::UnicodeSet* target = &result;
    icu::UnicodeSet subtrahend;
    bool subtracting = false;
    for (;;) {
      if (pos >= p_.size()) return invalid();
      if (p_[pos] == ']') {
        ++pos;
        break;
      }
      if (p_.substr(pos, 2) == "--") {
        if (subtracting) result.removeAll(subtrahend);
        subtrahend.clear();
        subtracting = true;
        target = &subtrahend;
        pos += 2;
        continue;
      }
      if (p_[pos] == '[') {
        auto nested = read_class(pos, depth + 1);
        if (!nested) return nested;
        target->addAll(*nested);
        continue;
      }
      auto item = read_item(pos);
      if (!item) return std::unexpected(item.error());
      target->addAll(*item);
    }
    if (subtracting) result.removeAll(subtrahend);
    if (negated) result.complement();
    return result;
  }

 private:
  // A single code point, for range ends; none when the item is a set.
  std::expected<std::optional<char32_t>, RegexFailure> read_code_point_or_set(std::size_t& pos,
                                                                               icu::UnicodeSet& set) {
    if (p_[pos] != '\\') {
      const std::optional<char32_t> c = text::decode_utf8_at(p_, pos);
      if (!c) return invalid();
      return c;
    }
    if (pos + 1 >= p_.size()) return invalid();
    const char e = p_[pos + 1];
    pos += 2;
    switch (e) {
      case 'x': {
        if (pos >= p_.size() || p_[pos] != '{') return invalid();
        const std::size_t close = p_.find('}', pos);
        if (close == std::string_view::npos || close == pos + 1 || close - pos - 1 > 6) return invalid();
        char32_t value = 0;
        for (std::size_t i = pos + 1; i < close; ++i) {
          const char h = p_[i];
          const int digit = h >= '0' && h <= '9'   ? h - '0'
                            : h >= 'a' && h <= 'f' ? h - 'a' + 10
                            : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                   : -1;
          if (digit < 0) return invalid();
          value = value * 16 + static_cast<char32_t>(digit);
        }
        if (value > 0x10FFFF) return invalid();
        pos = close + 1;
        return std::optional<char32_t>(value);
      }
      case 'd':
      case 's':
      case 'w':
        set = shorthand_set(e);
        return std::optional<char32_t>();
      case 'D':
      case 'S':
      case 'W':
        set = shorthand_set(static_cast<char>(e + ('a' - 'A')));
        set.complement();
        return std::optional<char32_t>();
      case 'p':
      case 'P': {
        if (pos >= p_.size() || p_[pos] != '{') return invalid();
        const std::size_t close = p_.find('}', pos);
        if (close == std::string_view::npos) return invalid();
        bool ok = false;
        set = property_set(p_.substr(pos + 1, close - pos - 1), ok);
        if (!ok) return invalid();
        if (e == 'P') set.complement();
        pos = close + 1;
        return std::optional<char32_t>();
      }
      case 'n':
        return std::optional<char32_t>(U'\n');
      case 't':
        return std::optional<char32_t>(U'\t');
      case 'r':
        return std::optional<char32_t>(U'\r');
      case 'f':
        return std::optional<char32_t>(U'\f');
      case 'v':
        return std::optional<char32_t>(U'\v');
      case 'a':
        return std::optional<char32_t>(char32_t{7});
      default:
        // Punctuation stands for itself; any other escape is not engine syntax.
        if (static_cast<unsigned char>(e) < 0x80 && !std::isalnum(static_cast<unsigned char>(e))) {
          return std::optional<char32_t>(static_cast<char32_t>(e));
        }
        return invalid();
    }
  }

  std::expected<icu::UnicodeSet, RegexFailure> read_item(std::size_t& pos) {
    icu::UnicodeSet set;
    auto first = read_code_point_or_set(pos, set);
    if (!first) return std::unexpected(first.error());
    if (!*first) return set;
    char32_t last = **first;
    if (pos + 1 < p_.size() && p_[pos] == '-' && p_[pos + 1] != ']' && p_[pos + 1] != '-' && p_[pos + 1] != '[') {
      ++pos;
      icu::UnicodeSet unused;
      auto end = read_code_point_or_set(pos, unused);
      if (!end) return std::unexpected(end.error());
      if (!*end || **end < **first) return invalid();
      last = **end;
    }
    set.add(static_cast<UChar32>(**first), static_cast<UChar32>(last));
    return set;
  }

  std::string_view p_;
};

}  // namespace

std::expected<CodePointSet, RegexFailure> read_engine_class(std::string_view pattern, std::size_t& pos) {
  ClassReader reader(pattern);
  auto set = reader.read_class(pos, 1);
  if (!set) return std::unexpected(set.error());
  set->removeAllStrings();
  CodePointSet out;
  out.reserve(static_cast<std::size_t>(set->getRangeCount()));
  for (int32_t i = 0; i < set->getRangeCount(); ++i) {
    out.push_back({static_cast<char32_t>(set->getRangeStart(i)), static_cast<char32_t>(set->getRangeEnd(i))});
  }
  return out;
}

CodePointSet case_closure(const CodePointSet& set) {
  icu::UnicodeSet u;
  for (const CodePointRange& r : set) u.add(static_cast<UChar32>(r.first), static_cast<UChar32>(r.last));
  u.closeOver(USET_CASE_INSENSITIVE);
  u.removeAllStrings();
  CodePointSet out;
  out.reserve(static_cast<std::size_t>(u.getRangeCount()));
  for (int32_t i = 0; i < u.getRangeCount(); ++i) {
    out.push_back({static_cast<char32_t>(u.getRangeStart(i)), static_cast<char32_t>(u.getRangeEnd(i))});
  }
  return out;
}

bool set_contains(const CodePointSet& set, char32_t c) {
  const auto it = std::upper_bound(set.begin(), set.end(), c,
                                   [](char32_t value, const CodePointRange& r) { return value < r.first; });
  return it != set.begin() && std::prev(it)->last >= c;
}

const CodePointSet& engine_word_set() {
  static const CodePointSet set = [] {
    std::size_t pos = 0;
    return *read_engine_class("[\\w]", pos);
  }();
  return set;
}

char32_t fold_case(char32_t c) { return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT)); }

namespace {

CodePointSet to_code_points(const icu::UnicodeSet& set) {
  CodePointSet out;
  out.reserve(static_cast<std::size_t>(set.getRangeCount()));
  for (int32_t i = 0; i < set.getRangeCount(); ++i) {
    out.push_back({static_cast<char32_t>(set.getRangeStart(i)), static_cast<char32_t>(set.getRangeEnd(i))});
  }
  return out;
}

struct ShorthandSpelling {
  CodePointSet set;
  CodePointSet complement;
  std::string positive;
  std::string negative;
};

// The Unicode version of the PCRE2 build (10.42): code points assigned after
// it are spelled out.
constexpr const char* kPcre2UnicodeAge = "[:Age=14.0:]";

std::vector<ShorthandSpelling> build_spellings() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeSet known(icu::UnicodeString::fromUTF8(kPcre2UnicodeAge), status);
  std::vector<ShorthandSpelling> out;
  const std::pair<char, const char*> forms[] = {
      {'w', "\\p{Alphabetic}\\p{M}\\p{Nd}\\p{Pc}\\p{Join_Control}"},
      {'d', "\\p{Nd}"},
      {'s', "\\p{White_Space}"},
  };
  for (const auto& [letter, properties] : forms) {
    icu::UnicodeSet set = shorthand_set(letter);
    set.removeAllStrings();
    icu::UnicodeSet unknown = set;
    if (U_SUCCESS(status)) unknown.removeAll(known);
    std::string extra = print_flat_class(to_code_points(unknown));
    extra = unknown.isEmpty() ? "" : extra.substr(1, extra.size() - 2);
    ShorthandSpelling spelling;
    spelling.set = to_code_points(set);
    icu::UnicodeSet complement = set;
    complement.complement();
    spelling.complement = to_code_points(complement);
    spelling.positive = std::string("[").append(properties).append(extra).append("]");
    spelling.negative = "[^" + std::string(properties) + extra + "]";
    out.push_back(std::move(spelling));
  }
  return out;
}

}  // namespace

std::optional<std::string> print_shorthand_class(const CodePointSet& set) {
  static const std::vector<ShorthandSpelling> spellings = build_spellings();
  for (const ShorthandSpelling& spelling : spellings) {
    if (set == spelling.set) return spelling.positive;
    if (set == spelling.complement) return spelling.negative;
  }
  return std::nullopt;
}

const CodePointSet& pcre2_word_disagreement() {
  static const CodePointSet set = [] {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeSet ours = shorthand_set('w');
    icu::UnicodeSet theirs;  // PCRE2's Unicode \w: letters, numbers, underscore
    theirs.applyIntPropertyValue(UCHAR_GENERAL_CATEGORY_MASK, U_GC_L_MASK | U_GC_N_MASK, status);
    theirs.add(U'_');
    icu::UnicodeSet both = ours;
    both.retainAll(theirs);
    icu::UnicodeSet differ = ours;
    differ.addAll(theirs);
    differ.removeAll(both);
    // Characters PCRE2's tables do not know yet.
    icu::UnicodeSet newer = ours;
    newer.addAll(theirs);
    const icu::UnicodeSet known(icu::UnicodeString::fromUTF8(kPcre2UnicodeAge), status);
    newer.removeAll(known);
    differ.addAll(newer);
    differ.removeAllStrings();
    if (U_FAILURE(status)) differ.add(0x80, 0x10FFFF);  // trust nothing beyond ASCII
    return to_code_points(differ);
  }();
  return set;
}

bool pcre2_word_chars_agree(std::string_view text) {
  // One bit per code point of the first plane; the rest by search. The scan
  // decodes by hand: it runs over every text a boundary rule replaces in.
  static const std::vector<std::uint64_t> plane0 = [] {
    std::vector<std::uint64_t> bits(0x10000 / 64, 0);
    for (const CodePointRange& r : pcre2_word_disagreement()) {
      for (char32_t c = r.first; c <= r.last && c < 0x10000; ++c) bits[c / 64] |= std::uint64_t{1} << (c % 64);
    }
    return bits;
  }();
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const auto cont = [&](std::size_t i) { return i < n && (p[i] & 0xC0) == 0x80; };
  std::size_t i = 0;
  while (i < n) {
    // ASCII eight bytes at a time.
    if (i + 8 <= n) {
      std::uint64_t word = 0;
      std::memcpy(&word, p + i, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    const unsigned char b = p[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    char32_t c = 0;
    if (b >= 0xC2 && b <= 0xDF && cont(i + 1)) {
      c = (char32_t{b} & 0x1F) << 6 | (p[i + 1] & 0x3F);
      i += 2;
    } else if (b >= 0xE0 && b <= 0xEF && cont(i + 1) && cont(i + 2)) {
      c = (char32_t{b} & 0x0F) << 12 | char32_t{p[i + 1] & 0x3Fu} << 6 | (p[i + 2] & 0x3F);
      if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) return false;
      i += 3;
    } else if (b >= 0xF0 && b <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
      c = (char32_t{b} & 0x07) << 18 | char32_t{p[i + 1] & 0x3Fu} << 12 | char32_t{p[i + 2] & 0x3Fu} << 6 |
          (p[i + 3] & 0x3F);
      if (c < 0x10000 || c > 0x10FFFF) return false;
      if (set_contains(pcre2_word_disagreement(), c)) return false;
      i += 4;
      continue;
    } else {
      return false;  // PCRE2 and the engine may judge a stray byte apart
    }
    if ((plane0[c / 64] >> (c % 64)) & 1) return false;
  }
  return true;
}

std::string print_flat_class(const CodePointSet& set) {
  if (set.empty()) return "[^\\x{0}-\\x{10ffff}]";
  std::string out = "[";
  for (const CodePointRange& range : set) {
    append_code_point_escape(out, range.first);
    if (range.last != range.first) {
      out.push_back('-');
      append_code_point_escape(out, range.last);
    }
  }
  out.push_back(']');
  return out;
}

}  // namespace vantrell::text_actions
