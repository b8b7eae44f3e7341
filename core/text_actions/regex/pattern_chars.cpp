#include "core/text_actions/regex/pattern_chars.h"

#include <unicode/uchar.h>

#include <array>
#include <optional>

#include "core/base/text.h"

namespace vantrell::text_actions {

namespace {

std::unexpected<RegexFailure> invalid() { return std::unexpected(RegexFailure(kInvalidPatternClass)); }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_octal(std::string_view pattern, std::size_t pos) {
  return pos < pattern.size() && pattern[pos] >= '0' && pattern[pos] <= '7';
}

// Up to three octal digits, the first already consumed as `first`; the value
// keeps its low 8 bits. The ECMAScript form takes a third digit only while
// the first two stay below 32.
char32_t read_octal(std::string_view pattern, std::size_t& pos, char first, bool ecmascript) {
  unsigned value = static_cast<unsigned>(first - '0');
  if (is_octal(pattern, pos)) {
    value = value * 8 + static_cast<unsigned>(pattern[pos++] - '0');
    if (is_octal(pattern, pos) && (!ecmascript || value < 32)) {
      value = value * 8 + static_cast<unsigned>(pattern[pos++] - '0');
    }
  }
  return value & 0xFF;
}

std::expected<ClassAtom, RegexFailure> read_property(std::string_view pattern, std::size_t& pos, char letter) {
  if (pos >= pattern.size() || pattern[pos] != '{') return invalid();
  const std::size_t close = pattern.find('}', pos + 1);
  if (close == std::string_view::npos) return invalid();
  const std::string_view name = pattern.substr(pos + 1, close - pos - 1);
  if (!is_unicode_category_name(name) && !(name.size() >= 2 && name.starts_with("Is"))) return invalid();
  pos = close + 1;
  return ClassAtom(std::string("\\") + letter + "{" + std::string(name) + "}");
}

std::optional<std::string_view> shorthand_class_text(char letter, bool ecmascript) {
  if (ecmascript) {
    switch (letter) {
      case 'd': return "[0-9]";
      case 'D': return "[^0-9]";
      case 'w': return "[A-Za-z0-9_\\x{130}]";
      case 'W': return "[^A-Za-z0-9_\\x{130}]";
      case 's': return "[\\x{9}-\\x{d}\\x{20}]";
      case 'S': return "[^\\x{9}-\\x{d}\\x{20}]";
      default: return std::nullopt;
    }
  }
  switch (letter) {
    case 'w': return "[\\p{L}\\p{Mn}\\p{Nd}\\p{Pc}]";
    case 'W': return "[^\\p{L}\\p{Mn}\\p{Nd}\\p{Pc}]";
    case 'd': return "\\d";
    case 'D': return "\\D";
    case 's': return "\\s";
    case 'S': return "\\S";
    default: return std::nullopt;
  }
}

bool in_categories(char32_t c, std::uint32_t mask) {
  return (U_GET_GC_MASK(static_cast<UChar32>(c)) & mask) != 0;
}

}  // namespace

std::expected<char32_t, RegexFailure> next_pattern_char(std::string_view pattern, std::size_t& pos) {
  if (pos >= pattern.size()) return invalid();
  const std::optional<char32_t> c = text::decode_utf8_at(pattern, pos);
  if (!c) return invalid();
  return *c;
}

std::expected<char32_t, RegexFailure> read_hex_escape(std::string_view pattern, std::size_t& pos, int digits) {
  if (pos + static_cast<std::size_t>(digits) > pattern.size()) return invalid();
  char32_t value = 0;
  for (int i = 0; i < digits; ++i) {
    const int digit = hex_value(pattern[pos + static_cast<std::size_t>(i)]);
    if (digit < 0) return invalid();
    value = value * 16 + static_cast<char32_t>(digit);
  }
  if (value >= 0xD800 && value <= 0xDFFF) return invalid();
  pos += static_cast<std::size_t>(digits);
  return value;
}

std::expected<ClassAtom, RegexFailure> read_class_atom(std::string_view pattern, std::size_t& pos, bool ecmascript) {
  auto c = next_pattern_char(pattern, pos);
  if (!c) return std::unexpected(c.error());
  if (*c != U'\\') return ClassAtom(ClassCodePoint{*c});
  auto escaped = next_pattern_char(pattern, pos);
  if (!escaped) return std::unexpected(escaped.error());
  const char32_t e = *escaped;
  const auto code_point = [](char32_t value) { return ClassAtom(ClassCodePoint{value}); };
  switch (e) {
    case U'a': return code_point(0x07);
    case U'b': return code_point(0x08);
    case U'e': return code_point(0x1B);
    case U'f': return code_point(0x0C);
    case U'n': return code_point(0x0A);
    case U'r': return code_point(0x0D);
    case U't': return code_point(0x09);
    case U'v': return code_point(0x0B);
    case U'-': return ClassAtom(ClassCodePoint{U'-', false});
    case U'c': {
      auto x = next_pattern_char(pattern, pos);
      if (!x) return std::unexpected(x.error());
      char32_t value = *x;
      if (value >= U'a' && value <= U'z') value -= 0x20;
      if (value < 0x40 || value > 0x5F) return invalid();
      return code_point(value - 0x40);
    }
    case U'x':
    case U'u': {
      auto value = read_hex_escape(pattern, pos, e == U'x' ? 2 : 4);
      if (!value) return std::unexpected(value.error());
      return code_point(*value);
    }
    case U'p':
    case U'P':
      return read_property(pattern, pos, static_cast<char>(e));
    default:
      break;
  }
  if (e >= U'0' && e <= U'7') return code_point(read_octal(pattern, pos, static_cast<char>(e), ecmascript));
  if (e < 0x80) {
    if (const auto shorthand = shorthand_class_text(static_cast<char>(e), ecmascript)) {
      return ClassAtom(std::string(*shorthand));
    }
  }
  if (!ecmascript && is_boundary_word_char(e)) return invalid();
  return code_point(e);
}

bool is_boundary_word_char(char32_t c) {
  return c == 0x200C || c == 0x200D || in_categories(c, U_GC_L_MASK | U_GC_MN_MASK | U_GC_ND_MASK | U_GC_PC_MASK);
}

bool is_unicode_category_name(std::string_view name) {
  static constexpr std::array<std::string_view, 37> kNames = {
      "C",  "L",  "M",  "N",  "P",  "S",  "Z",  "Lu", "Ll", "Lt", "Lm", "Lo", "Mn",
      "Mc", "Me", "Nd", "Nl", "No", "Pc", "Pd", "Ps", "Pe", "Pi", "Pf", "Po", "Sm",
      "Sc", "Sk", "So", "Zs", "Zl", "Zp", "Cc", "Cf", "Cs", "Co", "Cn"};
  for (const std::string_view known : kNames) {
    if (known == name) return true;
  }
  return false;
}

bool is_group_name(std::string_view name) {
  std::size_t pos = 0;
  bool first = true;
  while (pos < name.size()) {
    const std::optional<char32_t> c = text::decode_utf8_at(name, pos);
    if (!c) return false;
    const std::uint32_t allowed =
        first ? (U_GC_L_MASK | U_GC_MN_MASK | U_GC_PC_MASK) : (U_GC_L_MASK | U_GC_MN_MASK | U_GC_ND_MASK | U_GC_PC_MASK);
    if (!in_categories(*c, allowed)) return false;
    first = false;
  }
  return !first;
}

}  // namespace vantrell::text_actions
