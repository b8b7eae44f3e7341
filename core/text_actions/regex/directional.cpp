#include "core/text_actions/regex/directional.h"

#include <algorithm>
#include <utility>

#include "core/base/text.h"
#include "core/text_actions/regex/case_equivalence.h"
#include "core/text_actions/regex/engine_class.h"

namespace vantrell::text_actions {

namespace {

using Kind = PatternNode::Kind;

AssertionKind mirrored(AssertionKind kind) {
  switch (kind) {
    case AssertionKind::StartText:
      return AssertionKind::EndText;
    case AssertionKind::EndText:
      return AssertionKind::StartText;
    case AssertionKind::StartLine:
      return AssertionKind::EndLine;
    case AssertionKind::EndLine:
      return AssertionKind::StartLine;
    default:
      return kind;
  }
}

class Builder {
 public:
  Builder(bool rtl, const CaptureNames& names, const GroupNumbering& numbering)
      : rtl_(rtl), names_(names), numbering_(numbering) {}

  std::expected<DirNode, RegexFailure> build(const PatternNode& node) const {
    DirNode out;
    out.kind = node.kind;
    switch (node.kind) {
      case Kind::Leaf:
        return leaf(node.leaf);
      case Kind::Group:  // not converted: an unnamed capture cannot reach here
      case Kind::Capture:
        out.kind = Kind::Capture;
        out.slot = node.slot;
        break;
      case Kind::Balancing: {
        const auto pop = resolve_group_reference(node.reference, names_, numbering_);
        if (!pop) return std::unexpected("平衡组引用的分组不存在：" + node.reference);
        out.slot = *pop;
        out.capture_slot = node.capture_slot;
        break;
      }
      case Kind::Lookaround:
        out.behind = node.look == LookKind::Behind || node.look == LookKind::NegativeBehind;
        out.negative = node.look == LookKind::NegativeAhead || node.look == LookKind::NegativeBehind;
        break;
      case Kind::Repeat:
        out.min = node.min;
        out.max = node.max;
        out.greedy = node.greedy;
        break;
      case Kind::Backreference: {
        const auto slot = resolve_group_reference(node.reference, names_, numbering_);
        if (!slot) return std::unexpected("反向引用的分组不存在：" + node.reference);
        out.slot = *slot;
        out.caseless = node.caseless;
        return out;
      }
      case Kind::GroupTest: {
        const auto slot = resolve_group_reference(node.reference, names_, numbering_);
        if (slot) {
          out.slot = *slot;
          return out;
        }
        const bool digits = !node.reference.empty() &&
                            std::all_of(node.reference.begin(), node.reference.end(),
                                        [](char c) { return c >= '0' && c <= '9'; });
        if (digits || node.reference.empty()) {
          return std::unexpected("条件组引用的分组不存在：" + node.reference);
        }
        // A name no group bears asks whether that text follows.
        LeafItem item;
        item.kind = LeafKind::Literal;
        item.caseless = node.caseless;
        std::size_t pos = 0;
        while (pos < node.reference.size()) {
          const auto c = text::decode_utf8_at(node.reference, pos);
          if (!c) break;
          item.literal.push_back(*c);
        }
        return leaf(item);
      }
      default:
        break;
    }
    for (const PatternNode& child : node.children) {
      auto built = build(child);
      if (!built) return built;
      out.children.push_back(std::move(*built));
    }
    return out;
  }

 private:
  std::expected<DirNode, RegexFailure> leaf(LeafItem item) const {
    DirNode out;
    out.kind = Kind::Leaf;
    switch (item.kind) {
      case LeafKind::Empty:
      case LeafKind::Assertion:
        out.width = 0;
        break;
      case LeafKind::Literal:
        out.width = item.literal.size();
        break;
      default:
        out.width = 1;
        break;
    }
    if (rtl_) {
      if (item.kind == LeafKind::Literal) std::reverse(item.literal.begin(), item.literal.end());
      if (item.kind == LeafKind::Assertion) {
        if (item.assertion == AssertionKind::EndTextBeforeNewline || item.assertion == AssertionKind::SearchStart) {
          return std::unexpected(RegexFailure("暂不支持此边界断言。"));
        }
        item.assertion = mirrored(item.assertion);
      }
    }
    out.leaf = std::move(item);
    return out;
  }

  bool rtl_;
  const CaptureNames& names_;
  const GroupNumbering& numbering_;
};

char32_t char_at(std::string_view text, std::size_t pos) {
  std::size_t at = pos;
  const auto c = text::decode_utf8_at(text, at);
  return c ? *c : char32_t{0xFFFD};
}

std::optional<char32_t> char_before(std::string_view text, std::size_t pos) {
  if (pos == 0) return std::nullopt;
  const auto back = step_chars(text, pos, 1, true);
  return char_at(text, *back);
}

bool is_word_at(std::string_view text, std::size_t pos) {
  return pos < text.size() && set_contains(engine_word_set(), char_at(text, pos));
}

bool assertion_holds(AssertionKind kind, std::string_view text, std::size_t pos, std::size_t search_start) {
  switch (kind) {
    case AssertionKind::StartText:
      return pos == 0;
    case AssertionKind::EndText:
      return pos == text.size();
    case AssertionKind::EndTextBeforeNewline:
      return pos == text.size() || (pos + 1 == text.size() && text[pos] == '\n');
    case AssertionKind::StartLine:
      return pos == 0 || text[pos - 1] == '\n';
    case AssertionKind::EndLine:
      return pos == text.size() || text[pos] == '\n';
    case AssertionKind::WordBoundary:
    case AssertionKind::NotWordBoundary: {
      const auto before = char_before(text, pos);
      const bool a = before && set_contains(engine_word_set(), *before);
      const bool b = is_word_at(text, pos);
      return (a != b) == (kind == AssertionKind::WordBoundary);
    }
    case AssertionKind::SearchStart:
      return pos == search_start;
  }
  return false;
}

// Does the span [from, to) hold exactly the leaf?
bool leaf_matches(const LeafItem& item, std::string_view text, std::size_t from, std::size_t to,
                  std::size_t search_start) {
  switch (item.kind) {
    case LeafKind::Empty:
      return true;
    case LeafKind::Assertion:
      return assertion_holds(item.assertion, text, from, search_start);
    case LeafKind::AnyChar:
      return item.dot_all || char_at(text, from) != U'\n';
    case LeafKind::Class:
      return set_contains(item.set, char_at(text, from));
    case LeafKind::Literal: {
      std::size_t pos = from;
      for (const char32_t want : item.literal) {
        if (pos >= to) return false;
        std::size_t next = pos;
        const auto got = text::decode_utf8_at(text, next);
        const char32_t c = got ? *got : char32_t{0xFFFD};
        if (!got) next = pos + 1;
        if (c != want && !(item.caseless && fold_case(c) == fold_case(want))) return false;
        pos = next;
      }
      return pos == to;
    }
  }
  return false;
}

std::uint64_t char_count(std::string_view s) {
  std::uint64_t n = 0;
  std::size_t pos = 0;
  while (pos < s.size()) {
    if (!text::decode_utf8_at(s, pos)) ++pos;
    ++n;
  }
  return n;
}

// The next character of `s` at `pos` (an invalid byte counts as one), moving on.
char32_t next_char(std::string_view s, std::size_t& pos) {
  const std::size_t start = pos;
  const auto c = text::decode_utf8_at(s, pos);
  if (c) return *c;
  pos = start + 1;
  return char32_t{0xFFFD};
}

bool equal_folded(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (fold_case(next_char(a, i)) != fold_case(next_char(b, j))) return false;
  }
  return i == a.size() && j == b.size();
}

struct Task {
  enum class Type { Match, CloseCapture, CloseBalancing, RepeatStep };
  Type type = Type::Match;
  const DirNode* node = nullptr;
  std::size_t position = 0;  // start of a capture, or before the previous iteration
  std::uint64_t min_left = 0;
  std::uint64_t max_left = 0;
  bool first = true;
};

struct State {
  std::vector<CaptureTop> tops;
  std::size_t pos = 0;
  std::vector<Task> work;
};

using RunResult = std::expected<std::optional<DirectionalMatch>, RegexFailure>;

class Run {
 public:
  Run(const DirectionalProgram& program, std::string_view text, int direction, MatchBudget& budget)
      : program_(program), text_(text), direction_(direction),
        backward_(((direction != 0) != program.right_to_left)), budget_(budget) {}

  RunResult run(const DirNode& node, std::vector<CaptureTop> tops, std::size_t position) {
    State state{std::move(tops), position, {}};
    state.work.push_back(match(node));
    std::vector<State> snapshots;
    for (;;) {
      ++budget_.steps;
      if (budget_.steps > budget_.limits.max_steps) return std::unexpected(RegexFailure(kStepLimitExceeded));
      if (budget_.steps % 1024 == 0 && budget_.clock.steady_now() - budget_.started >= budget_.limits.max_time) {
        return std::unexpected(RegexFailure(kStepLimitExceeded));
      }
      if (state.work.empty()) return DirectionalMatch{std::move(state.tops), state.pos};
      const Task task = state.work.back();
      state.work.pop_back();
      auto ok = perform(task, state, snapshots);
      if (!ok) return std::unexpected(ok.error());
      if (snapshots.size() > budget_.limits.max_snapshots) {
        return std::unexpected(RegexFailure(kBacktrackLimitExceeded));
      }
      if (!*ok) {
        if (snapshots.empty()) return std::nullopt;
        state = std::move(snapshots.back());
        snapshots.pop_back();
      }
    }
  }

 private:
  static Task match(const DirNode& node) { return Task{Task::Type::Match, &node, 0, 0, 0, true}; }

  RunResult nested(const DirNode& node, const State& state, int direction) {
    Run inner(program_, text_, direction, budget_);
    return inner.run(node, state.tops, state.pos);
  }

  std::expected<bool, RegexFailure> perform(const Task& task, State& state, std::vector<State>& snapshots) {
    switch (task.type) {
      case Task::Type::CloseCapture: {
        // Indices run against the byte offsets in a reversed text.
        const std::int64_t x = char_index_of(budget_.store, task.position);
        const std::int64_t y = char_index_of(budget_.store, state.pos);
        push_capture(budget_.store, state.tops[task.node->slot], std::min(x, y), std::max(x, y) - std::min(x, y));
        return true;
      }
      case Task::Type::CloseBalancing: {
        const DirNode& node = *task.node;
        CaptureTop* capture = node.capture_slot ? &state.tops[*node.capture_slot] : nullptr;
        return balancing_pop(budget_.store, state.tops[node.slot], capture, task.position, state.pos);
      }
      case Task::Type::RepeatStep:
        return repeat_step(task, state, snapshots);
      case Task::Type::Match:
        break;
    }
    const DirNode& node = *task.node;
    switch (node.kind) {
      case Kind::Leaf: {
        const auto next = step_chars(text_, state.pos, node.width, backward_);
        if (!next) return false;
        const std::size_t from = std::min(state.pos, *next);
        const std::size_t to = std::max(state.pos, *next);
        if (!leaf_matches(node.leaf, text_, from, to, budget_.search_start)) return false;
        state.pos = *next;
        return true;
      }
      case Kind::Concat:
        if (direction_ == 0) {
          for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) state.work.push_back(match(*it));
        } else {
          for (const DirNode& child : node.children) state.work.push_back(match(child));
        }
        return true;
      case Kind::Alternation:
        for (std::size_t i = node.children.size(); i-- > 1;) {
          State copy = state;
          copy.work.push_back(match(node.children[i]));
          snapshots.push_back(std::move(copy));
        }
        state.work.push_back(match(node.children.front()));
        return true;
      case Kind::Capture:
        state.work.push_back(Task{Task::Type::CloseCapture, &node, state.pos, 0, 0, true});
        state.work.push_back(match(node.children.front()));
        return true;
      case Kind::Balancing:
        state.work.push_back(Task{Task::Type::CloseBalancing, &node, state.pos, 0, 0, true});
        state.work.push_back(match(node.children.front()));
        return true;
      case Kind::Lookaround: {
        auto result = nested(node.children.front(), state, node.behind ? 1 : 0);
        if (!result) return std::unexpected(result.error());
        const bool matched = result->has_value();
        if (matched == node.negative) return false;
        if (matched) state.tops = std::move((*result)->tops);
        return true;
      }
      case Kind::Repeat:
        state.work.push_back(Task{Task::Type::RepeatStep, &node, state.pos, node.min, node.max, true});
        return true;
      case Kind::Atomic: {
        auto result = nested(node.children.front(), state, direction_);
        if (!result) return std::unexpected(result.error());
        if (!*result) return false;
        state.tops = std::move((*result)->tops);
        state.pos = (*result)->end;
        return true;
      }
      case Kind::Backreference:
        return backreference(node, state);
      case Kind::GroupTest: {
        auto current = current_capture(budget_.store, state.tops[node.slot]);
        if (!current) return std::unexpected(current.error());
        return current->has_value();
      }
      case Kind::Conditional: {
        auto result = nested(node.children[0], state, direction_);
        if (!result) return std::unexpected(result.error());
        if (*result) {
          state.tops = std::move((*result)->tops);
          state.work.push_back(match(node.children[1]));
        } else {
          state.work.push_back(match(node.children[2]));
        }
        return true;
      }
      default:
        return false;
    }
  }

  std::expected<bool, RegexFailure> repeat_step(const Task& task, State& state, std::vector<State>& snapshots) {
    if (task.max_left == 0) return true;
    if (!task.first && task.min_left == 0 && state.pos == task.position) return true;
    const DirNode& node = *task.node;
    State copy = state;
    const std::uint64_t max_left = task.max_left == kUnbounded ? kUnbounded : task.max_left - 1;
    copy.work.push_back(Task{Task::Type::RepeatStep, &node, state.pos, task.min_left > 0 ? task.min_left - 1 : 0,
                             max_left, false});
    copy.work.push_back(match(node.children.front()));
    if (task.min_left > 0) {
      state = std::move(copy);
    } else if (node.greedy) {
      snapshots.push_back(std::move(state));
      state = std::move(copy);
    } else {
      snapshots.push_back(std::move(copy));
    }
    return true;
  }

  std::expected<bool, RegexFailure> backreference(const DirNode& node, State& state) {
    auto current = current_capture(budget_.store, state.tops[node.slot]);
    if (!current) return std::unexpected(current.error());
    if (!*current) return program_.ecmascript;
    auto range = byte_range_of(budget_.store, (*current)->first, (*current)->second);
    if (!range) return std::unexpected(range.error());
    const std::string_view captured = text_.substr(range->first, range->second - range->first);
    const auto next = step_chars(text_, state.pos, char_count(captured), backward_);
    if (!next) return false;
    const std::string_view candidate =
        text_.substr(std::min(state.pos, *next), std::max(state.pos, *next) - std::min(state.pos, *next));
    bool equal = false;
    if (!node.caseless) {
      equal = candidate == captured;
    } else if (program_.ecmascript) {
      equal = strings_equal_ignoring_case(candidate, captured, program_.culture_invariant);
    } else {
      equal = equal_folded(candidate, captured);
    }
    if (!equal) return false;
    state.pos = *next;
    return true;
  }

  const DirectionalProgram& program_;
  std::string_view text_;
  int direction_;
  bool backward_;
  MatchBudget& budget_;
};

}  // namespace

std::optional<std::size_t> step_chars(std::string_view text, std::size_t position, std::uint64_t count,
                                      bool backward) {
  std::size_t pos = position;
  for (std::uint64_t i = 0; i < count; ++i) {
    if (backward) {
      if (pos == 0) return std::nullopt;
      std::size_t back = pos - 1;
      while (back > 0 && pos - back < 4 && (static_cast<unsigned char>(text[back]) & 0xC0) == 0x80) --back;
      std::size_t check = back;
      if (!text::decode_utf8_at(text, check) || check != pos) back = pos - 1;  // an invalid byte steps alone
      pos = back;
    } else {
      if (pos >= text.size()) return std::nullopt;
      std::size_t next = pos;
      if (!text::decode_utf8_at(text, next)) next = pos + 1;
      pos = next;
    }
  }
  return pos;
}

std::expected<DirNode, RegexFailure> build_directional_program(const PatternNode& node, bool right_to_left,
                                                               const CaptureNames& names,
                                                               const GroupNumbering& numbering) {
  return Builder(right_to_left, names, numbering).build(node);
}

std::expected<std::optional<DirectionalMatch>, RegexFailure> run_directional(const DirectionalProgram& program,
                                                                             const DirNode& node,
                                                                             std::string_view text,
                                                                             std::vector<CaptureTop> tops,
                                                                             std::size_t position, int direction,
                                                                             MatchBudget& budget) {
  Run run(program, text, direction, budget);
  return run.run(node, std::move(tops), position);
}

}  // namespace vantrell::text_actions
