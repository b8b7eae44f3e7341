#include "core/text_actions/regex/pattern_translation.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <utility>
#include <vector>

#include "core/text_actions/regex/case_equivalence.h"
#include "core/text_actions/regex/inline_option_group.h"
#include "core/text_actions/regex/pattern_chars.h"

namespace vantrell::text_actions {

namespace {

constexpr std::string_view kEcmaWordBoundary =
    "(?-i:(?:(?<=[A-Za-z0-9_\\x{130}])(?![A-Za-z0-9_\\x{130}])|(?<![A-Za-z0-9_\\x{130}])(?=[A-Za-z0-9_\\x{130}])))";
constexpr std::string_view kEcmaNonBoundary =
    "(?-i:(?:(?<=[A-Za-z0-9_\\x{130}])(?=[A-Za-z0-9_\\x{130}])|(?<![A-Za-z0-9_\\x{130}])(?![A-Za-z0-9_\\x{130}])))";

std::unexpected<RegexFailure> invalid() { return std::unexpected(RegexFailure(kInvalidPatternClass)); }

// Whether the full lower- or upper-case mapping of `c` is anything but `c`.
bool has_case_mapping(char32_t c) {
  const icu::UnicodeString one(static_cast<UChar32>(c));
  icu::UnicodeString lower = one;
  icu::UnicodeString upper = one;
  lower.toLower(icu::Locale::getRoot());
  upper.toUpper(icu::Locale::getRoot());
  return lower != one || upper != one;
}

class Translator {
 public:
  Translator(std::string_view pattern, RegexOptions options)
      : p_(pattern),
        x_(has_option(options, regex_option::IgnorePatternWhitespace)),
        i_(has_option(options, regex_option::IgnoreCase)),
        ecma_(has_option(options, regex_option::ECMAScript)),
        culture_invariant_(has_option(options, regex_option::CultureInvariant)) {
    out_.reserve(pattern.size());
  }

  std::expected<std::string, RegexFailure> run() {
    while (pos_ < p_.size()) {
      if (auto step = next(); !step) return std::unexpected(step.error());
    }
    return std::move(out_);
  }

 private:
  struct Scope {
    bool x;
    bool i;
  };

  std::expected<void, RegexFailure> next() {
    const char c = p_[pos_];
    if (p_.substr(pos_, 3) == "(?#") {
      const std::size_t close = p_.find(')', pos_ + 3);
      if (close == std::string_view::npos) return invalid();
      copy_to(close + 1);
      return {};
    }
    if (c == '#' && x_) {
      const std::size_t line_end = p_.find('\n', pos_);
      copy_to(line_end == std::string_view::npos ? p_.size() : line_end);
      return {};
    }
    if (c == '(') return open_group();
    if (c == ')') {
      if (!scopes_.empty()) {
        x_ = scopes_.back().x;
        i_ = scopes_.back().i;
        scopes_.pop_back();
      }
      copy_to(pos_ + 1);
      return {};
    }
    if (c == '[') return ecma_ ? ecma_class() : default_class();
    if (c == '\\') return escape();
    if (ecma_ && i_) {
      auto cp = next_pattern_char(p_, pos_);
      if (!cp) return std::unexpected(cp.error());
      if (has_case_mapping(*cp)) {
        out_.append(expand_char_cases(*cp, culture_invariant_));
      } else {
        out_.append(p_.substr(pos_ - utf8_length(*cp), utf8_length(*cp)));
      }
      return {};
    }
    copy_to(pos_ + 1);
    return {};
  }

  static std::size_t utf8_length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

  void copy_to(std::size_t end) {
    out_.append(p_.substr(pos_, end - pos_));
    pos_ = end;
  }

  void push_scope() { scopes_.push_back({x_, i_}); }

  std::expected<void, RegexFailure> open_group() {
    if (ecma_) {
      const std::string_view head = p_.substr(pos_, 3);
      const bool angle_name =
          head == "(?<" && !(pos_ + 3 < p_.size() && (p_[pos_ + 3] == '=' || p_[pos_ + 3] == '!'));
      if (angle_name || head == "(?'") {
        const std::size_t close = p_.find(angle_name ? '>' : '\'', pos_ + 3);
        if (close == std::string_view::npos) return invalid();
        push_scope();
        copy_to(close + 1);
        return {};
      }
      if (head == "(?(") {
        const std::size_t close = p_.find(')', pos_ + 3);
        if (close != std::string_view::npos) {
          const std::string_view condition = p_.substr(pos_ + 3, close - pos_ - 3);
          if (is_group_name(condition) || is_ascii_number(condition)) {
            push_scope();
            copy_to(close + 1);
            return {};
          }
        }
      }
    }
    if (const auto group = read_inline_option_group(p_, pos_, x_)) {
      if (group->scoped) push_scope();
      bool sign = true;
      for (std::size_t k = pos_ + 2; k + 1 < group->end; ++k) {
        if (p_[k] == '-') sign = false;
        if (p_[k] == 'i') i_ = sign;
      }
      copy_to(group->end);
      x_ = group->ignore_whitespace;
      return {};
    }
    push_scope();
    copy_to(pos_ + 1);
    return {};
  }

  static bool is_ascii_number(std::string_view s) {
    if (s.empty()) return false;
    for (const char c : s) {
      if (c < '0' || c > '9') return false;
    }
    return true;
  }

  std::expected<void, RegexFailure> escape() {
    if (pos_ + 1 >= p_.size()) return invalid();
    const char e = p_[pos_ + 1];
    if (!ecma_) {
      if (e == 'a' || e == 'c' || e == 'e' || e == 'u' || e == 'x' || e == '0') return code_point_escape_atom();
      std::size_t after = pos_ + 1;
      if (auto cp = next_pattern_char(p_, after); !cp) return std::unexpected(cp.error());
      copy_to(after);
      return {};
    }
    if ((e >= '1' && e <= '9') || e == 'A' || e == 'G' || e == 'Z' || e == 'z') {
      copy_to(pos_ + 2);
      return {};
    }
    if (e == 'p' || e == 'P' || e == 'k') {
      const bool braced = e == 'k' ? pos_ + 2 < p_.size() && (p_[pos_ + 2] == '<' || p_[pos_ + 2] == '\'')
                                   : pos_ + 2 < p_.size() && p_[pos_ + 2] == '{';
      if (!braced) {
        copy_to(pos_ + 2);
        return {};
      }
      const char closer = e == 'k' ? (p_[pos_ + 2] == '<' ? '>' : '\'') : '}';
      const std::size_t close = p_.find(closer, pos_ + 3);
      if (close == std::string_view::npos) return invalid();
      copy_to(close + 1);
      return {};
    }
    if (e == 'b' || e == 'B') {
      out_.append(e == 'b' ? kEcmaWordBoundary : kEcmaNonBoundary);
      pos_ += 2;
      return {};
    }
    if (e == 'd' || e == 'D' || e == 'w' || e == 'W' || e == 's' || e == 'S') {
      std::size_t after = pos_;
      auto atom = read_class_atom(p_, after, true);
      if (!atom) return std::unexpected(atom.error());
      out_.append("(?-i:").append(std::get<std::string>(*atom)).append(")");
      pos_ = after;
      return {};
    }
    return code_point_escape_atom();
  }

  // An escape that names one code point, written as a code-point escape (in
  // the ECMAScript form while case-insensitive: as its case set).
  std::expected<void, RegexFailure> code_point_escape_atom() {
    auto atom = read_class_atom(p_, pos_, ecma_);
    if (!atom) return std::unexpected(atom.error());
    const auto* cp = std::get_if<ClassCodePoint>(&*atom);
    if (cp == nullptr) return invalid();
    if (ecma_ && i_) {
      out_.append(expand_char_cases(cp->value, culture_invariant_));
    } else {
      append_code_point_escape(out_, cp->value);
    }
    return {};
  }

  void open_default_class() {
    ++pos_;  // [
    out_.append("[[");
    if (pos_ < p_.size() && p_[pos_] == '^') {
      ++pos_;
      out_.push_back('^');
    }
  }

  std::expected<void, RegexFailure> default_class() {
    open_default_class();
    bool first = true;
    int subtraction_level = 0;
    for (;;) {
      if (pos_ >= p_.size()) return invalid();
      if (p_[pos_] == ']' && !first) {
        ++pos_;
        out_.append("]]");
        for (; subtraction_level > 0; --subtraction_level) {
          if (pos_ >= p_.size() || p_[pos_] != ']') return invalid();
          ++pos_;
          out_.push_back(']');
        }
        return {};
      }
      if (!first && p_.substr(pos_, 2) == "-[") {
        ++pos_;
        out_.append("]--");
        open_default_class();
        ++subtraction_level;
        first = true;
        continue;
      }
      auto atom = read_class_atom(p_, pos_, false);
      if (!atom) return std::unexpected(atom.error());
      first = false;
      if (const auto* text = std::get_if<std::string>(&*atom)) {
        out_.append(*text);
        continue;
      }
      const ClassCodePoint lo = std::get<ClassCodePoint>(*atom);
      if (!starts_range(lo)) {
        append_code_point_escape(out_, lo.value);
        continue;
      }
      ++pos_;  // -
      append_code_point_escape(out_, lo.value);
      if (p_[pos_] == '[') {
        out_.append("]--");
        open_default_class();
        ++subtraction_level;
        first = true;
        continue;
      }
      auto hi = read_range_end(lo.value);
      if (!hi) return std::unexpected(hi.error());
      out_.push_back('-');
      append_code_point_escape(out_, *hi);
    }
  }

  // A code point followed by "-" and then by anything but "]" or the end.
  bool starts_range(const ClassCodePoint& lo) const {
    return lo.may_start_range && pos_ + 1 < p_.size() && p_[pos_] == '-' && p_[pos_ + 1] != ']';
  }

  std::expected<char32_t, RegexFailure> read_range_end(char32_t lo) {
    auto hi = read_class_atom(p_, pos_, ecma_);
    if (!hi) return std::unexpected(hi.error());
    const auto* cp = std::get_if<ClassCodePoint>(&*hi);
    if (cp == nullptr || cp->value < lo) return invalid();
    return cp->value;
  }

  struct OpenEcmaClass {
    std::string items;
    bool negated = false;
  };

  void open_ecma_class(OpenEcmaClass& cls) {
    ++pos_;  // [
    cls = {};
    if (pos_ < p_.size() && p_[pos_] == '^') {
      ++pos_;
      cls.negated = true;
    }
  }

  std::expected<void, RegexFailure> ecma_class() {
    std::vector<OpenEcmaClass> outer;
    OpenEcmaClass current;
    open_ecma_class(current);
    bool first = true;
    for (;;) {
      if (pos_ >= p_.size()) return invalid();
      if (p_[pos_] == ']' && (!first || current.negated)) {
        ++pos_;
        auto built = build_ecmascript_class(current.items, current.negated, i_, culture_invariant_);
        if (!built) return std::unexpected(built.error());
        std::string result = std::move(*built);
        while (!outer.empty()) {
          if (pos_ >= p_.size() || p_[pos_] != ']') return invalid();
          ++pos_;
          auto minuend = build_ecmascript_class(outer.back().items, outer.back().negated, i_, culture_invariant_);
          if (!minuend) return std::unexpected(minuend.error());
          result = "[" + *minuend + "--" + result + "]";
          outer.pop_back();
        }
        out_.append("(?-i:").append(result).append(")");
        return {};
      }
      if (!first && p_.substr(pos_, 2) == "-[") {
        ++pos_;
        outer.push_back(std::move(current));
        open_ecma_class(current);
        first = true;
        continue;
      }
      auto atom = read_class_atom(p_, pos_, true);
      if (!atom) return std::unexpected(atom.error());
      first = false;
      if (const auto* text = std::get_if<std::string>(&*atom)) {
        current.items.append(*text);
        continue;
      }
      const ClassCodePoint lo = std::get<ClassCodePoint>(*atom);
      if (!starts_range(lo)) {
        append_code_point_escape(current.items, lo.value);
        continue;
      }
      ++pos_;  // -
      append_code_point_escape(current.items, lo.value);
      if (p_[pos_] == '[') {
        outer.push_back(std::move(current));
        open_ecma_class(current);
        first = true;
        continue;
      }
      auto hi = read_range_end(lo.value);
      if (!hi) return std::unexpected(hi.error());
      current.items.push_back('-');
      append_code_point_escape(current.items, *hi);
    }
  }

  std::string_view p_;
  std::size_t pos_ = 0;
  bool x_;
  bool i_;
  const bool ecma_;
  const bool culture_invariant_;
  std::vector<Scope> scopes_;
  std::string out_;
};

}  // namespace

std::expected<std::string, RegexFailure> translate_pattern(std::string_view pattern, RegexOptions options) {
  return Translator(pattern, options).run();
}

}  // namespace vantrell::text_actions
