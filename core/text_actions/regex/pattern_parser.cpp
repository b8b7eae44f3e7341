#include "core/text_actions/regex/pattern_parser.h"

#include <cctype>
#include <set>
#include <utility>

#include "core/base/text.h"
#include "core/text_actions/regex/pattern_chars.h"

namespace vantrell::text_actions {

PatternNode make_leaf(LeafItem item) {
  PatternNode node;
  node.kind = PatternNode::Kind::Leaf;
  node.leaf = std::move(item);
  return node;
}

PatternNode make_node(PatternNode::Kind kind, std::vector<PatternNode> children) {
  PatternNode node;
  node.kind = kind;
  node.children = std::move(children);
  return node;
}

namespace {

using Parsed = std::expected<PatternNode, std::string>;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

LeafItem assertion(AssertionKind kind) {
  LeafItem item;
  item.kind = LeafKind::Assertion;
  item.assertion = kind;
  return item;
}

class Parser {
 public:
  Parser(std::string_view p, ParseMode mode, ParseFlags flags) : p_(p), mode_(mode), flags_(flags) {}

  Parsed run() {
    auto root = alternation(0);
    if (!root) return root;
    if (pos_ < p_.size()) return fail("unopened group");
    return root;
  }

 private:
  std::unexpected<std::string> fail(std::string_view what) const {
    return std::unexpected("regex parse error at offset " + std::to_string(pos_) + ": " + std::string(what));
  }
  std::unexpected<std::string> unsupported(std::string_view what) const {
    return fail(std::string(what) + " not supported");
  }

  bool at(std::string_view s) const { return p_.substr(pos_, s.size()) == s; }

  void skip_extended() {
    if (!flags_.extended) return;
    for (;;) {
      if (pos_ < p_.size() && is_space(p_[pos_])) {
        ++pos_;
      } else if (pos_ < p_.size() && p_[pos_] == '#') {
        while (pos_ < p_.size() && p_[pos_] != '\n') ++pos_;
      } else {
        return;
      }
    }
  }

  std::expected<std::vector<PatternNode>, std::string> branch_list(int depth) {
    std::vector<PatternNode> branches;
    for (;;) {
      auto branch = concat(depth);
      if (!branch) return std::unexpected(branch.error());
      branches.push_back(std::move(*branch));
      if (pos_ < p_.size() && p_[pos_] == '|') {
        ++pos_;
        continue;
      }
      break;
    }
    return branches;
  }

  Parsed alternation(int depth) {
    auto list = branch_list(depth);
    if (!list) return std::unexpected(list.error());
    std::vector<PatternNode> branches = std::move(*list);
    if (branches.size() == 1) return std::move(branches.front());
    return make_node(PatternNode::Kind::Alternation, std::move(branches));
  }

  Parsed concat(int depth) {
    std::vector<PatternNode> items;
    for (;;) {
      skip_extended();
      if (pos_ >= p_.size() || p_[pos_] == '|' || p_[pos_] == ')') break;
      auto atom = this->atom(depth);
      if (!atom) return std::unexpected(atom.error());
      if (!atom->has_value()) continue;  // an option group or a comment
      auto quantified = quantify(std::move(**atom));
      if (!quantified) return quantified;
      append_item(items, std::move(*quantified));
    }
    if (items.empty()) return make_leaf({});
    if (items.size() == 1) return std::move(items.front());
    return make_node(PatternNode::Kind::Concat, std::move(items));
  }

  // Adjacent literals of one case mode join into one literal.
  static void append_item(std::vector<PatternNode>& items, PatternNode node) {
    if (!items.empty() && node.kind == PatternNode::Kind::Leaf && node.leaf.kind == LeafKind::Literal) {
      PatternNode& last = items.back();
      if (last.kind == PatternNode::Kind::Leaf && last.leaf.kind == LeafKind::Literal &&
          last.leaf.caseless == node.leaf.caseless) {
        last.leaf.literal += node.leaf.literal;
        return;
      }
    }
    items.push_back(std::move(node));
  }

  // A count of a quantifier; none when the text there is no count.
  std::optional<std::uint64_t> count(bool& overflow) {
    if (pos_ >= p_.size() || !std::isdigit(static_cast<unsigned char>(p_[pos_]))) return std::nullopt;
    std::uint64_t value = 0;
    while (pos_ < p_.size() && std::isdigit(static_cast<unsigned char>(p_[pos_]))) {
      value = value * 10 + static_cast<std::uint64_t>(p_[pos_] - '0');
      if (value > 0xFFFFFFFFull) overflow = true;
      if (value > 0xFFFFFFFFFFull) value = 0xFFFFFFFFFFull;
      ++pos_;
    }
    return value;
  }

  // "{n}", "{n,}" or "{n,m}" at the position; anything else leaves the "{"
  // to be read as a literal.
  std::expected<bool, std::string> brace_quantifier(std::uint64_t& min, std::uint64_t& max) {
    const std::size_t start = pos_;
    ++pos_;
    bool overflow = false;
    const auto low = count(overflow);
    if (!low) {
      pos_ = start;
      return false;
    }
    std::uint64_t high = *low;
    if (pos_ < p_.size() && p_[pos_] == ',') {
      ++pos_;
      const auto upper = count(overflow);
      high = upper ? *upper : kUnbounded;
    }
    if (pos_ >= p_.size() || p_[pos_] != '}') {
      pos_ = start;
      return false;
    }
    ++pos_;
    if (overflow) return std::unexpected(fail("repetition count too large").error());
    if (high < *low) return std::unexpected(fail("repetition range out of order").error());
    min = *low;
    max = high;
    return true;
  }

  bool quantifier_ahead() {
    if (pos_ >= p_.size()) return false;
    const char c = p_[pos_];
    if (c == '*' || c == '+' || c == '?') return true;
    if (c != '{') return false;
    std::uint64_t lo = 0;
    std::uint64_t hi = 0;
    const std::size_t start = pos_;
    auto brace = brace_quantifier(lo, hi);
    pos_ = start;
    return !brace || *brace;
  }

  Parsed quantify(PatternNode node) {
    skip_extended();
    if (pos_ >= p_.size()) return node;
    std::uint64_t min = 0;
    std::uint64_t max = kUnbounded;
    const char c = p_[pos_];
    if (c == '*') {
      ++pos_;
    } else if (c == '+') {
      min = 1;
      ++pos_;
    } else if (c == '?') {
      max = 1;
      ++pos_;
    } else if (c == '{') {
      auto brace = brace_quantifier(min, max);
      if (!brace) return std::unexpected(brace.error());
      if (!*brace) return node;
    } else {
      return node;
    }
    bool greedy = true;
    if (pos_ < p_.size() && p_[pos_] == '?') {
      greedy = false;
      ++pos_;
    }
    skip_extended();
    if (quantifier_ahead()) return fail("nested quantifier");
    // A quantifier applies to the last character of a literal only.
    std::optional<PatternNode> head;
    if (node.kind == PatternNode::Kind::Leaf && node.leaf.kind == LeafKind::Literal && node.leaf.literal.size() > 1) {
      LeafItem last = node.leaf;
      last.literal = node.leaf.literal.substr(node.leaf.literal.size() - 1);
      node.leaf.literal.pop_back();
      head = std::move(node);
      node = make_leaf(std::move(last));
    }
    PatternNode repeat = make_node(PatternNode::Kind::Repeat, {std::move(node)});
    repeat.min = min;
    repeat.max = max;
    repeat.greedy = greedy;
    if (!head) return repeat;
    return make_node(PatternNode::Kind::Concat, {std::move(*head), std::move(repeat)});
  }

  PatternNode literal(char32_t c) const {
    LeafItem item;
    item.kind = LeafKind::Literal;
    item.literal.push_back(c);
    item.caseless = flags_.ignore_case;
    return make_leaf(std::move(item));
  }

  PatternNode class_leaf(CodePointSet set) const {
    LeafItem item;
    item.kind = LeafKind::Class;
    item.set = flags_.ignore_case ? case_closure(set) : std::move(set);
    return make_leaf(std::move(item));
  }

  using Atom = std::expected<std::optional<PatternNode>, std::string>;

  Atom atom(int depth) {
    const char c = p_[pos_];
    switch (c) {
      case '(':
        return group(depth);
      case '[': {
        auto set = read_engine_class(p_, pos_);
        if (!set) return fail("invalid class");
        return class_leaf(std::move(*set));
      }
      case '\\':
        return escape();
      case '.': {
        ++pos_;
        LeafItem item;
        item.kind = LeafKind::AnyChar;
        item.dot_all = flags_.dot_all;
        return make_leaf(std::move(item));
      }
      case '^':
        ++pos_;
        return make_leaf(assertion(flags_.multiline ? AssertionKind::StartLine : AssertionKind::StartText));
      case '$':
        ++pos_;
        return make_leaf(assertion(flags_.multiline ? AssertionKind::EndLine : AssertionKind::EndText));
      case '*':
      case '+':
      case '?':
        return fail("repetition operator missing expression");
      case '{':
        if (quantifier_ahead()) return fail("repetition operator missing expression");
        ++pos_;
        return literal(U'{');
      default: {
        const auto cp = text::decode_utf8_at(p_, pos_);
        if (!cp) return fail("invalid UTF-8");
        return literal(*cp);
      }
    }
  }

  Atom escape() {
    if (pos_ + 1 >= p_.size()) return fail("incomplete escape");
    const char e = p_[pos_ + 1];
    switch (e) {
      case 'A':
        pos_ += 2;
        return make_leaf(assertion(AssertionKind::StartText));
      case 'z':
        pos_ += 2;
        return make_leaf(assertion(AssertionKind::EndText));
      case 'b':
        pos_ += 2;
        return make_leaf(assertion(AssertionKind::WordBoundary));
      case 'B':
        pos_ += 2;
        return make_leaf(assertion(AssertionKind::NotWordBoundary));
      case 'Z':
        if (mode_ == ParseMode::Automaton) return unsupported("\\Z");
        pos_ += 2;
        return make_leaf(assertion(AssertionKind::EndTextBeforeNewline));
      case 'G':
        if (mode_ == ParseMode::Automaton) return unsupported("\\G");
        pos_ += 2;
        return make_leaf(assertion(AssertionKind::SearchStart));
      case 'd':
      case 'D':
      case 'w':
      case 'W':
      case 's':
      case 'S':
      case 'p':
      case 'P': {
        std::size_t end = pos_ + 2;
        if (e == 'p' || e == 'P') {
          if (end >= p_.size() || p_[end] != '{') return fail("invalid property");
          const std::size_t close = p_.find('}', end);
          if (close == std::string_view::npos) return fail("invalid property");
          end = close + 1;
        }
        const std::string text = std::string("[").append(p_.substr(pos_, end - pos_)).append("]");
        std::size_t at = 0;
        auto set = read_engine_class(text, at);
        if (!set) return fail("invalid property");
        pos_ = end;
        return class_leaf(std::move(*set));
      }
      case 'x': {
        pos_ += 2;
        char32_t value = 0;
        if (pos_ < p_.size() && p_[pos_] == '{') {
          const std::size_t close = p_.find('}', pos_);
          if (close == std::string_view::npos || close == pos_ + 1 || close - pos_ - 1 > 8) {
            return fail("invalid hexadecimal escape");
          }
          for (std::size_t i = pos_ + 1; i < close; ++i) {
            const int digit = hex_digit(p_[i]);
            if (digit < 0) return fail("invalid hexadecimal escape");
            value = value * 16 + static_cast<char32_t>(digit);
          }
          pos_ = close + 1;
        } else {
          for (int i = 0; i < 2; ++i) {
            const int digit = pos_ < p_.size() ? hex_digit(p_[pos_]) : -1;
            if (digit < 0) return fail("invalid hexadecimal escape");
            value = value * 16 + static_cast<char32_t>(digit);
            ++pos_;
          }
        }
        if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return fail("invalid code point");
        return literal(value);
      }
      case 'n':
        pos_ += 2;
        return literal(U'\n');
      case 't':
        pos_ += 2;
        return literal(U'\t');
      case 'r':
        pos_ += 2;
        return literal(U'\r');
      case 'f':
        pos_ += 2;
        return literal(U'\f');
      case 'v':
        pos_ += 2;
        return literal(U'\v');
      case 'a':
        pos_ += 2;
        return literal(char32_t{7});
      case 'e':
        pos_ += 2;
        return literal(char32_t{0x1b});
      default:
        if (e >= '1' && e <= '9') return unsupported("backreference");
        if (e == 'k') return unsupported("backreference");
        if (static_cast<unsigned char>(e) < 0x80 && !std::isalnum(static_cast<unsigned char>(e))) {
          pos_ += 2;
          return literal(static_cast<char32_t>(e));
        }
        return fail("unrecognized escape");
    }
  }

  static int hex_digit(char h) {
    if (h >= '0' && h <= '9') return h - '0';
    if (h >= 'a' && h <= 'f') return h - 'a' + 10;
    if (h >= 'A' && h <= 'F') return h - 'A' + 10;
    return -1;
  }

  // The body of a group up to its ")", under the options in force inside;
  // the options return to the outer ones after it.
  Parsed group_body(int depth) {
    const ParseFlags outer = flags_;
    auto body = alternation(depth + 1);
    flags_ = outer;
    if (!body) return body;
    if (pos_ >= p_.size() || p_[pos_] != ')') return fail("unclosed group");
    ++pos_;
    return body;
  }

  Parsed wrap(PatternNode::Kind kind, int depth) {
    auto body = group_body(depth);
    if (!body) return body;
    return make_node(kind, {std::move(*body)});
  }

  Atom group(int depth) {
    if (depth + 1 > kPatternNestingLimit) return fail("nesting limit exceeded");
    const std::size_t open = pos_;
    if (!at("(?")) {
      ++pos_;
      if (flags_.explicit_capture) return to_atom(group_body(depth));
      auto body = group_body(depth);
      if (!body) return std::unexpected(body.error());
      return make_node(PatternNode::Kind::Group, {std::move(*body)});
    }
    if (at("(?#")) {
      const std::size_t close = p_.find(')', pos_);
      if (close == std::string_view::npos) return fail("unclosed comment");
      pos_ = close + 1;
      return std::optional<PatternNode>();
    }
    if (at("(?:")) {
      pos_ += 3;
      return to_atom(group_body(depth));
    }
    const bool automaton = mode_ == ParseMode::Automaton;
    struct Look {
      std::string_view head;
      LookKind kind;
    };
    for (const Look& look : {Look{"(?=", LookKind::Ahead}, Look{"(?!", LookKind::NegativeAhead},
                             Look{"(?<=", LookKind::Behind}, Look{"(?<!", LookKind::NegativeBehind}}) {
      if (!at(look.head)) continue;
      if (automaton) return unsupported("look-around");
      pos_ += look.head.size();
      auto node = wrap(PatternNode::Kind::Lookaround, depth);
      if (node) node->look = look.kind;
      return to_atom(std::move(node));
    }
    if (at("(?>")) {
      if (automaton) return unsupported("atomic group");
      pos_ += 3;
      return to_atom(wrap(PatternNode::Kind::Atomic, depth));
    }
    if (at("(?(")) {
      if (automaton) return unsupported("conditional");
      return conditional(depth);
    }
    if (at("(?<") || at("(?'") || at("(?P<")) {
      pos_ += at("(?P<") ? 4 : 3;
      const char close_char = p_[pos_ - 1] == '\'' ? '\'' : '>';
      const std::size_t close = p_.find(close_char, pos_);
      if (close == std::string_view::npos || close == pos_) return fail("invalid group name");
      std::string name(p_.substr(pos_, close - pos_));
      if (automaton && (!is_group_name(name) || !seen_names_.insert(name).second)) {
        return unsupported("group name");
      }
      pos_ = close + 1;
      auto body = group_body(depth);
      if (!body) return std::unexpected(body.error());
      PatternNode node = make_node(PatternNode::Kind::Group, {std::move(*body)});
      node.name = std::move(name);
      return node;
    }
    // Inline options: "(?" letters and "-", then ")" or ":".
    pos_ += 2;
    ParseFlags changed = flags_;
    bool on = true;
    bool any = false;
    while (pos_ < p_.size()) {
      const char c = p_[pos_];
      if (c == '-') {
        on = false;
      } else if (c == 'i') {
        changed.ignore_case = on;
      } else if (c == 'm') {
        changed.multiline = on;
      } else if (c == 's') {
        changed.dot_all = on;
      } else if (c == 'x') {
        changed.extended = on;
      } else if (c == 'n') {
        changed.explicit_capture = on;
      } else {
        break;
      }
      if (c != '-') any = true;
      ++pos_;
    }
    if (!any || pos_ >= p_.size() || (p_[pos_] != ')' && p_[pos_] != ':')) {
      pos_ = open;
      return fail("unrecognized group");
    }
    if (p_[pos_] == ')') {
      ++pos_;
      flags_ = changed;
      return std::optional<PatternNode>();
    }
    ++pos_;
    const ParseFlags outer = flags_;
    flags_ = changed;
    auto body = group_body(depth);
    flags_ = outer;
    return to_atom(std::move(body));
  }

  // "(?(" + a group as the condition + ")" + at most two branches + ")".
  Atom conditional(int depth) {
    pos_ += 3;  // at the condition's "("
    if (pos_ >= p_.size() || p_[pos_] != '(') return fail("invalid condition");
    auto condition = group(depth + 1);
    if (!condition) return condition;
    if (!condition->has_value()) return fail("invalid condition");
    if (pos_ >= p_.size() || p_[pos_] != ')') return fail("invalid condition");
    ++pos_;
    const ParseFlags outer = flags_;
    auto branches = branch_list(depth + 1);
    flags_ = outer;
    if (!branches) return std::unexpected(branches.error());
    if (pos_ >= p_.size() || p_[pos_] != ')') return fail("unclosed group");
    ++pos_;
    if (branches->size() > 2) return fail("conditional with more than two branches");
    std::vector<PatternNode> parts;
    parts.push_back(std::move(**condition));
    for (PatternNode& branch : *branches) parts.push_back(std::move(branch));
    if (parts.size() == 2) parts.push_back(make_leaf({}));
    return make_node(PatternNode::Kind::Conditional, std::move(parts));
  }

  static Atom to_atom(Parsed parsed) {
    if (!parsed) return std::unexpected(parsed.error());
    return std::optional<PatternNode>(std::move(*parsed));
  }

  std::string_view p_;
  ParseMode mode_;
  ParseFlags flags_;
  std::size_t pos_ = 0;
  std::set<std::string> seen_names_;
};

}  // namespace

std::expected<PatternNode, std::string> parse_pattern(std::string_view pattern, ParseMode mode, ParseFlags flags) {
  return Parser(pattern, mode, flags).run();
}

}  // namespace vantrell::text_actions
