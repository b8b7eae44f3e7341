#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/text_actions/regex/engine_class.h"

// The tree of a rule pattern, as our parser reads it and as every later step
// (rewriting, printing, the directional executor) walks it. Parse-stage
// groups carry the name written in the (masked) pattern; the conversion turns
// them into captures with slots, balancing groups, backreferences and group
// tests.
namespace vantrell::text_actions {

enum class AssertionKind {
  StartText,           // \A, or ^ without multi-line
  EndText,             // \z, or $ without multi-line
  EndTextBeforeNewline,  // \Z
  StartLine,           // ^ multi-line
  EndLine,             // $ multi-line
  WordBoundary,        // \b
  NotWordBoundary,     // \B
  SearchStart,         // \G
};

enum class LeafKind { Empty, AnyChar, Assertion, Literal, Class };

struct LeafItem {
  LeafKind kind = LeafKind::Empty;
  bool dot_all = false;                              // AnyChar
  AssertionKind assertion = AssertionKind::StartText;  // Assertion
  std::u32string literal;                            // Literal
  bool caseless = false;                             // Literal
  CodePointSet set;                                  // Class (case closure already applied)
};

enum class LookKind { Ahead, NegativeAhead, Behind, NegativeBehind };

inline constexpr std::uint64_t kUnbounded = std::numeric_limits<std::uint64_t>::max();

struct PatternNode {
  enum class Kind {
    Leaf,
    Concat,
    Alternation,
    Group,  // parse stage only: a capturing group with its written name, if any
    Capture,
    Balancing,
    Lookaround,
    Repeat,
    Atomic,
    Backreference,
    GroupTest,
    Conditional,  // children: condition, yes branch, no branch
  };
  Kind kind = Kind::Leaf;
  LeafItem leaf;
  std::vector<PatternNode> children;
  std::optional<std::string> name;          // Group
  std::size_t slot = 0;                     // Capture
  std::optional<std::size_t> capture_slot;  // Balancing
  std::string reference;                    // Balancing (pop), Backreference, GroupTest
  bool caseless = false;                    // Backreference, GroupTest
  LookKind look = LookKind::Ahead;          // Lookaround
  std::uint64_t min = 0;                    // Repeat
  std::uint64_t max = kUnbounded;           // Repeat
  bool greedy = true;                       // Repeat

  const PatternNode& content() const { return children.front(); }
  PatternNode& content() { return children.front(); }
};

PatternNode make_leaf(LeafItem item);
PatternNode make_node(PatternNode::Kind kind, std::vector<PatternNode> children = {});

}  // namespace vantrell::text_actions
