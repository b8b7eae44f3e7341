#include "core/text_actions/regex/case_equivalence.h"

#include <unicode/uchar.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include <cstdio>
#include <optional>

#include "core/base/text.h"

namespace vantrell::text_actions {

namespace {

constexpr std::string_view kDottedISet = "\\x{49}\\x{69}\\x{130}";
constexpr std::string_view kInvalidClass = "正则字符类无效，已停止替换。";

bool is_dotted_i(char32_t c) { return c == 0x49 || c == 0x69 || c == 0x130; }

// The class text "[" + items + "]" as a set of code points, read by ICU's set
// parser (the same escapes, ranges, nested classes and property names).
// Block names "IsXxx" are ICU's blocks under loose name matching.
std::string to_icu_set_syntax(std::string_view items) {
  std::string out = "[";
  out.reserve(items.size() + 16);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const bool property = items[i] == '\\' && i + 4 < items.size() && (items[i + 1] == 'p' || items[i + 1] == 'P') &&
                          items[i + 2] == '{' && items.substr(i + 3, 2) == "Is";
    if (property) {
      out.append(items.substr(i, 3));
      out.append("Block=");
      i += 4;
      continue;
    }
    out.push_back(items[i]);
  }
  out.push_back(']');
  return out;
}

}  // namespace

char32_t single_lower_case(char32_t c) {
  // The full lower-case mapping differs from the simple one only where
  // SpecialCasing maps unconditionally to several code points, which for
  // lower case is U+0130 alone (to i + U+0307).
  if (c == 0x130) return c;
  return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

CaseEquivalenceTable build_case_equivalence_table() {
  CaseEquivalenceTable table;
  for (char32_t c = 0; c <= 0xFFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const char32_t lower = single_lower_case(c);
    if (lower == c) continue;
    auto& list = table[lower];
    if (list.empty()) list.push_back(lower);
    list.push_back(c);
  }
  return table;
}

const CaseEquivalenceTable& case_equivalence_table() {
  static const CaseEquivalenceTable table = build_case_equivalence_table();
  return table;
}

void append_code_point_escape(std::string& out, char32_t c) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "\\x{%x}", static_cast<unsigned>(c));
  out.append(buffer);
}

std::string code_point_escape(char32_t c) {
  std::string out;
  append_code_point_escape(out, c);
  return out;
}

std::string expand_char_cases(char32_t c, bool culture_invariant) {
  std::string out = "(?-i:[";
  if (!culture_invariant && is_dotted_i(c)) {
    out.append(kDottedISet);
  } else {
    const auto& table = case_equivalence_table();
    if (const auto entry = table.find(single_lower_case(c)); entry != table.end()) {
      for (const char32_t member : entry->second) append_code_point_escape(out, member);
    } else {
      append_code_point_escape(out, c);
    }
  }
  out.append("])");
  return out;
}

std::expected<std::string, RegexFailure> build_ecmascript_class(std::string_view items, bool negated,
                                                                 bool ignore_case, bool culture_invariant) {
  if (items.empty()) {
    if (negated) return std::string("[\\s\\S]");
    return std::unexpected(RegexFailure(kInvalidClass));
  }
  std::string out = negated ? "[^" : "[";
  out.append(items);
  if (ignore_case) {
    UErrorCode status = U_ZERO_ERROR;
    const std::string pattern = to_icu_set_syntax(items);
    const icu::UnicodeSet set(icu::UnicodeString::fromUTF8(pattern), status);
    if (U_FAILURE(status)) {
      return std::unexpected("正则字符类无法解析（" + std::string(u_errorName(status)) + "），已停止替换。");
    }
    if (set.hasStrings()) return std::unexpected(RegexFailure("正则字符类无法转换，已停止替换。"));
    for (const auto& [key, list] : case_equivalence_table()) {
      bool any = false;
      for (const char32_t member : list) {
        if (set.contains(static_cast<UChar32>(member))) {
          any = true;
          break;
        }
      }
      if (!any) continue;
      for (const char32_t member : list) append_code_point_escape(out, member);
    }
    if (!culture_invariant && (set.contains(0x49) || set.contains(0x69) || set.contains(0x130))) {
      out.append(kDottedISet);
    }
  }
  out.push_back(']');
  return out;
}

namespace {

// The next code point, or an invalid byte kept apart from every scalar value.
char32_t next_folded(std::string_view s, std::size_t& pos, bool culture_invariant) {
  if (const std::optional<char32_t> c = text::decode_utf8_at(s, pos)) {
    if (!culture_invariant && is_dotted_i(*c)) return 0x69;
    return single_lower_case(*c);
  }
  return 0x110000 + static_cast<unsigned char>(s[pos++]);
}

}  // namespace

bool strings_equal_ignoring_case(std::string_view a, std::string_view b, bool culture_invariant) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (next_folded(a, i, culture_invariant) != next_folded(b, j, culture_invariant)) return false;
  }
  return i == a.size() && j == b.size();
}

}  // namespace vantrell::text_actions
