#include "core/text_actions/regex/pattern_printer.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <optional>

#include "core/text_actions/regex/case_equivalence.h"
#include "core/text_actions/regex/engine_class.h"

namespace vantrell::text_actions {

namespace {

using Kind = PatternNode::Kind;

// Small sets print flat, which PCRE2 matches fastest; large shorthand sets
// as properties.
std::string print_class(const CodePointSet& set) {
  constexpr std::size_t kFlatRangeLimit = 100;
  if (set.size() > kFlatRangeLimit) {
    if (auto shorthand = print_shorthand_class(set)) return *shorthand;
  }
  return print_flat_class(set);
}

// On a text where PCRE2's word characters are the engine's, its own \w
// and \W are exact there and far quicker than the spelled-out sets.
std::string print_native_class(const CodePointSet& set) {
  static const CodePointSet non_word = [] {
    std::size_t pos = 0;
    return *read_engine_class("[\\W]", pos);
  }();
  if (set == engine_word_set()) return "\\w";
  if (set == non_word) return "\\W";
  return print_class(set);
}

const std::string& word_class_text() {
  static const std::string text = print_class(engine_word_set());
  return text;
}

void append_char(std::string& out, char32_t c) {
  if (c < 0x80 && std::isalnum(static_cast<int>(c))) {
    out.push_back(static_cast<char>(c));
  } else {
    append_code_point_escape(out, c);
  }
}

// The characters a node must begin with (or, `at_end`, end with), when that
// is plain to see; none when it may be empty or is anything else.
std::optional<CodePointSet> edge_set(const PatternNode& node, bool at_end) {
  switch (node.kind) {
    case Kind::Leaf:
      if (node.leaf.kind == LeafKind::Class) return node.leaf.set;
      if (node.leaf.kind == LeafKind::Literal && !node.leaf.literal.empty()) {
        const char32_t c = at_end ? node.leaf.literal.back() : node.leaf.literal.front();
        return node.leaf.caseless ? case_closure({{c, c}}) : CodePointSet{{c, c}};
      }
      return std::nullopt;
    case Kind::Repeat:
      if (node.min == 0) return std::nullopt;
      return edge_set(node.content(), at_end);
    case Kind::Group:
    case Kind::Capture:
      return edge_set(node.content(), at_end);
    case Kind::Concat:
      if (node.children.empty()) return std::nullopt;
      return edge_set(at_end ? node.children.back() : node.children.front(), at_end);
    default:
      return std::nullopt;
  }
}

bool all_word_chars(const std::optional<CodePointSet>& set) {
  if (!set || set->empty()) return false;
  const CodePointSet& word = engine_word_set();
  for (const CodePointRange& range : *set) {
    const auto it = std::upper_bound(word.begin(), word.end(), range.first,
                                     [](char32_t value, const CodePointRange& r) { return value < r.first; });
    if (it == word.begin() || std::prev(it)->last < range.last) return false;
  }
  return true;
}

// A word boundary next to an item that must be a word character needs only
// one look-around: before a word, "not after a word character", and so on.
std::optional<std::string> reduced_boundary(AssertionKind kind, const PatternNode* before, const PatternNode* after,
                                            bool reversed) {
  if (kind != AssertionKind::WordBoundary && kind != AssertionKind::NotWordBoundary) return std::nullopt;
  const bool word_after = after && all_word_chars(edge_set(*after, false));
  const bool word_before = before && all_word_chars(edge_set(*before, true));
  if (!word_after && !word_before) return std::nullopt;
  // In the text as searched: is the known word character after the position?
  const bool known_follows = word_after != reversed;
  const std::string& w = word_class_text();
  if (kind == AssertionKind::WordBoundary) return (known_follows ? "(?<!" : "(?!") + w + ")";
  return (known_follows ? "(?<=" : "(?=") + w + ")";
}

std::expected<void, RegexFailure> print_assertion(AssertionKind kind, bool reversed, bool native_boundary,
                                                  std::string& out) {
  if (native_boundary && (kind == AssertionKind::WordBoundary || kind == AssertionKind::NotWordBoundary)) {
    out += kind == AssertionKind::WordBoundary ? "\\b" : "\\B";
    return {};
  }
  switch (kind) {
    case AssertionKind::StartText:
      out += reversed ? "\\z" : "\\A";
      return {};
    case AssertionKind::EndText:
      out += reversed ? "\\A" : "\\z";
      return {};
    case AssertionKind::StartLine:
      out += reversed ? "(?m:$)" : "(?m:^)";
      return {};
    case AssertionKind::EndLine:
      out += reversed ? "(?m:^)" : "(?m:$)";
      return {};
    case AssertionKind::WordBoundary:
    case AssertionKind::NotWordBoundary: {
      const std::string& w = word_class_text();
      if (kind == AssertionKind::WordBoundary) {
        out += "(?:(?<=" + w + ")(?!" + w + ")|(?<!" + w + ")(?=" + w + "))";
      } else {
        out += "(?:(?<=" + w + ")(?=" + w + ")|(?<!" + w + ")(?!" + w + "))";
      }
      return {};
    }
    case AssertionKind::EndTextBeforeNewline:
      if (reversed) break;
      out += "\\Z";
      return {};
    case AssertionKind::SearchStart:
      if (reversed) break;
      out += "\\G";
      return {};
  }
  return std::unexpected(RegexFailure("暂不支持此边界断言。"));
}

class Printer {
 public:
  Printer(bool reversed, const CaptureNames& names, const GroupNumbering& numbering,
          const std::vector<std::size_t>& order, bool native_boundary)
      : reversed_(reversed), native_boundary_(native_boundary), names_(names), numbering_(numbering), order_(order) {}

  std::expected<void, RegexFailure> print(const PatternNode& node, std::string& out) const {
    switch (node.kind) {
      case Kind::Leaf:
        return leaf(node.leaf, out);
      case Kind::Concat: {
        out += "(?:";
        const std::size_t n = node.children.size();
        for (std::size_t k = 0; k < n; ++k) {
          const std::size_t i = reversed_ ? n - 1 - k : k;
          const PatternNode& child = node.children[i];
          if (!native_boundary_ && child.kind == Kind::Leaf && child.leaf.kind == LeafKind::Assertion) {
            const PatternNode* before = i > 0 ? &node.children[i - 1] : nullptr;
            const PatternNode* after = i + 1 < n ? &node.children[i + 1] : nullptr;
            if (auto reduced = reduced_boundary(child.leaf.assertion, before, after, reversed_)) {
              out += *reduced;
              continue;
            }
          }
          if (auto printed = print(child, out); !printed) return printed;
        }
        out += ")";
        return {};
      }
      case Kind::Alternation: {
        out += "(?:";
        for (std::size_t i = 0; i < node.children.size(); ++i) {
          if (i > 0) out += "|";
          if (auto printed = print(node.children[i], out); !printed) return printed;
        }
        out += ")";
        return {};
      }
      case Kind::Group:
      case Kind::Capture:
        return wrapped("(", node, out);
      case Kind::Lookaround: {
        const bool behind = (node.look == LookKind::Behind || node.look == LookKind::NegativeBehind) != reversed_;
        const bool negative = node.look == LookKind::NegativeAhead || node.look == LookKind::NegativeBehind;
        return wrapped(behind ? (negative ? "(?<!" : "(?<=") : (negative ? "(?!" : "(?="), node, out);
      }
      case Kind::Repeat: {
        // A single class or character repeats as itself, which lets PCRE2
        // make the repetition possessive where nothing can follow into it.
        const PatternNode& content = node.content();
        const bool single = content.kind == Kind::Leaf &&
                            (content.leaf.kind == LeafKind::Class ||
                             (content.leaf.kind == LeafKind::Literal && !content.leaf.caseless &&
                              content.leaf.literal.size() == 1));
        if (single) {
          if (auto printed = print(content, out); !printed) return printed;
        } else if (auto printed = wrapped("(?:", node, out); !printed) {
          return printed;
        }
        out.append("{").append(std::to_string(node.min)).append(",");
        if (node.max != kUnbounded) out += std::to_string(node.max);
        out += "}";
        if (!node.greedy) out += "?";
        return {};
      }
      case Kind::Atomic:
        return wrapped("(?>", node, out);
      case Kind::Backreference: {
        const auto slot = resolve_group_reference(node.reference, names_, numbering_);
        if (!slot || *slot >= order_.size()) {
          return std::unexpected("反向引用的分组不存在：" + node.reference);
        }
        out += node.caseless ? "(?i:\\g{" : "(?:\\g{";
        out += std::to_string(order_[*slot]) + "})";
        return {};
      }
      case Kind::Balancing:
      case Kind::GroupTest:
      case Kind::Conditional:
        return std::unexpected(RegexFailure("条件组和平衡组必须使用方向执行器，已停止替换。"));
    }
    return {};
  }

 private:
  std::expected<void, RegexFailure> wrapped(const char* head, const PatternNode& node, std::string& out) const {
    out += head;
    if (auto printed = print(node.content(), out); !printed) return printed;
    out += ")";
    return {};
  }

  std::expected<void, RegexFailure> leaf(const LeafItem& item, std::string& out) const {
    switch (item.kind) {
      case LeafKind::Empty:
        out += "(?:)";
        return {};
      case LeafKind::AnyChar:
        out += item.dot_all ? "(?s:.)" : "(?-s:.)";
        return {};
      case LeafKind::Assertion:
        return print_assertion(item.assertion, reversed_, native_boundary_, out);
      case LeafKind::Literal:
        if (!item.caseless && item.literal.size() == 1) {
          append_char(out, item.literal.front());
          return {};
        }
        out += item.caseless ? "(?i:" : "(?:";
        if (reversed_) {
          for (auto it = item.literal.rbegin(); it != item.literal.rend(); ++it) append_char(out, *it);
        } else {
          for (const char32_t c : item.literal) append_char(out, c);
        }
        out += ")";
        return {};
      case LeafKind::Class:
        out += native_boundary_ ? print_native_class(item.set) : print_class(item.set);
        return {};
    }
    return {};
  }

  bool reversed_;
  bool native_boundary_;
  const CaptureNames& names_;
  const GroupNumbering& numbering_;
  const std::vector<std::size_t>& order_;
};

}  // namespace

std::expected<void, RegexFailure> print_engine_pattern(const PatternNode& node, bool reversed,
                                                       const CaptureNames& names, const GroupNumbering& numbering,
                                                       const std::vector<std::size_t>& order, std::string& out,
                                                       bool native_word_boundary) {
  return Printer(reversed, names, numbering, order, native_word_boundary).print(node, out);
}

bool has_word_boundary(const PatternNode& node) {
  if (node.kind == Kind::Leaf) {
    return node.leaf.kind == LeafKind::Assertion && (node.leaf.assertion == AssertionKind::WordBoundary ||
                                                     node.leaf.assertion == AssertionKind::NotWordBoundary);
  }
  for (const PatternNode& child : node.children) {
    if (has_word_boundary(child)) return true;
  }
  return false;
}

}  // namespace vantrell::text_actions
