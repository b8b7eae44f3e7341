#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/base/clock.h"
#include "core/text_actions/regex/capture_stack.h"
#include "core/text_actions/regex/group_numbering.h"
#include "core/text_actions/regex/pattern_tree.h"

// Our own backtracking executor for the patterns no engine can run:
// balancing groups, group tests and conditionals, captures inside
// look-around, shared group numbers and ECMAScript backreferences. It
// consumes a pattern in either direction, which gives right-to-left matching
// and look-behind of any content. Leaves are fixed-width items matched by our
// own code-point sets; every search is bounded in steps, snapshots and time.
namespace vantrell::text_actions {

inline constexpr std::string_view kStepLimitExceeded = "正则匹配超过执行限制，已停止替换。";
inline constexpr std::string_view kBacktrackLimitExceeded = "正则匹配超过回溯限制，已停止替换。";

struct DirNode {
  PatternNode::Kind kind = PatternNode::Kind::Leaf;
  LeafItem leaf;            // Leaf, as printed: reversed for a right-to-left program
  std::uint64_t width = 0;  // Leaf, in characters
  std::vector<DirNode> children;
  std::size_t slot = 0;  // Capture, Backreference, GroupTest; Balancing: the pop slot
  std::optional<std::size_t> capture_slot;  // Balancing
  bool behind = false;                      // Lookaround
  bool negative = false;                    // Lookaround
  std::uint64_t min = 0;                    // Repeat
  std::uint64_t max = kUnbounded;           // Repeat
  bool greedy = true;                       // Repeat
  bool caseless = false;                    // Backreference
};

struct DirectionalProgram {
  DirNode root;
  std::size_t slot_count = 0;
  bool right_to_left = false;
  bool ecmascript = false;
  bool culture_invariant = false;
};

struct ExecutorLimits {
  std::uint64_t max_steps = 1'000'000;
  std::size_t max_snapshots = 16384;
  Nanos max_time = std::chrono::seconds(2);
};

// One search's shared counters; nested runs use the same budget.
struct MatchBudget {
  explicit MatchBudget(const Clock& c) : clock(c), started(c.steady_now()) {}
  const Clock& clock;
  SteadyTime started;
  std::uint64_t steps = 0;
  std::size_t search_start = 0;  // for \G
  CaptureStore store;
  ExecutorLimits limits;
};

struct DirectionalMatch {
  std::vector<CaptureTop> tops;
  std::size_t end = 0;
};

std::expected<DirNode, RegexFailure> build_directional_program(const PatternNode& node, bool right_to_left,
                                                               const CaptureNames& names,
                                                               const GroupNumbering& numbering);

// Runs `node` from `position` with the given capture tops; `direction` 0
// consumes the pattern first item first, 1 last item first.
std::expected<std::optional<DirectionalMatch>, RegexFailure> run_directional(const DirectionalProgram& program,
                                                                             const DirNode& node,
                                                                             std::string_view text,
                                                                             std::vector<CaptureTop> tops,
                                                                             std::size_t position, int direction,
                                                                             MatchBudget& budget);

std::optional<std::size_t> step_chars(std::string_view text, std::size_t position, std::uint64_t count,
                                      bool backward);

}  // namespace vantrell::text_actions
