#include "core/text_actions/regex/pattern_printer.h"

#include <cctype>

#include "core/text_actions/regex/case_equivalence.h"
#include "core/text_actions/regex/engine_class.h"

namespace vantrell::text_actions {

namespace {

using Kind = PatternNode::Kind;

const std::string& word_class_text() {
  static const std::string text = print_flat_class(engine_word_set());
  return text;
}

void append_char(std::string& out, char32_t c) {
  if (c < 0x80 && std::isalnum(static_cast<int>(c))) {
    out.push_back(static_cast<char>(c));
  } else {
    append_code_point_escape(out, c);
  }
}

std::expected<void, RegexFailure> print_assertion(AssertionKind kind, bool reversed, std::string& out) {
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
          const std::vector<std::size_t>& order)
      : reversed_(reversed), names_(names), numbering_(numbering), order_(order) {}

  std::expected<void, RegexFailure> print(const PatternNode& node, std::string& out) const {
    switch (node.kind) {
      case Kind::Leaf:
        return leaf(node.leaf, out);
      case Kind::Concat: {
        out += "(?:";
        if (reversed_) {
          for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) {
            if (auto printed = print(*it, out); !printed) return printed;
          }
        } else {
          for (const PatternNode& child : node.children) {
            if (auto printed = print(child, out); !printed) return printed;
          }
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
        if (auto printed = wrapped("(?:", node, out); !printed) return printed;
        out += "{" + std::to_string(node.min) + ",";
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
        return print_assertion(item.assertion, reversed_, out);
      case LeafKind::Literal:
        out += item.caseless ? "(?i:" : "(?:";
        if (reversed_) {
          for (auto it = item.literal.rbegin(); it != item.literal.rend(); ++it) append_char(out, *it);
        } else {
          for (const char32_t c : item.literal) append_char(out, c);
        }
        out += ")";
        return {};
      case LeafKind::Class:
        out += print_flat_class(item.set);
        return {};
    }
    return {};
  }

  bool reversed_;
  const CaptureNames& names_;
  const GroupNumbering& numbering_;
  const std::vector<std::size_t>& order_;
};

}  // namespace

std::expected<void, RegexFailure> print_engine_pattern(const PatternNode& node, bool reversed,
                                                       const CaptureNames& names, const GroupNumbering& numbering,
                                                       const std::vector<std::size_t>& order, std::string& out) {
  return Printer(reversed, names, numbering, order).print(node, out);
}

}  // namespace vantrell::text_actions
