#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/clock.h"
#include "core/patterns/pattern.h"
#include "core/text_actions/regex/regex_options.h"
#include "core/text_actions/replacement_template.h"

// The search loop of a regular-expression rule: every match of the compiled
// pattern, left to right without overlap (or from the end for right-to-left
// rules), replaced by the parsed template. One search runs per match, so the
// loop bounds the whole replacement: a time budget on the Clock and a cap on
// the output, each stopping the run with its own message and no output.
namespace vantrell::text_actions {

inline constexpr std::string_view kReplaceTimeExceeded = "正则匹配超过执行限制，已停止替换。";
inline constexpr std::string_view kReplaceOutputTooLarge = "替换结果过大，已停止替换。";
inline constexpr std::string_view kMatchFailedPrefix = "正则匹配失败，已停止替换：";

// One match: slots[0] is the whole match, slots[i] group slot i or none when
// that group took no part. Positions are byte offsets in the searched text.
struct SlotMatch {
  std::vector<std::optional<MatchSpan>> slots;
};

// The first match at or after `from` in `searched`, written into `match`
// (its storage reused from match to match); false when there is none. The
// whole text stays visible to anchors and look-behind.
using MatchFinder =
    std::function<std::expected<bool, RegexFailure>(std::string_view searched, std::size_t from, SlotMatch& match)>;

struct ReplaceLimits {
  // The whole replacement, all searches together.
  Nanos time_budget = std::chrono::seconds(2);
  // The output may grow to the larger of this and four times the input.
  std::size_t min_output_cap = std::size_t{64} << 20;
  // The clock is read after every this many searches; more than 1 only for
  // engines whose every search is short (bounded by a match limit).
  std::size_t searches_per_clock_read = 1;
};

// With `right_to_left` the finder searches the input reversed by Unicode
// scalar values; matches are chosen from the end towards the start while
// every replacement still reads forwards.
std::expected<std::string, RegexFailure> replace_matches(std::string_view input,
                                                         const std::vector<TemplatePiece>& pieces, bool right_to_left,
                                                         const MatchFinder& find, const Clock& clock,
                                                         const ReplaceLimits& limits = {});

// A finder over a pattern compiled on the patterns library, whose groups are
// the slots; an engine failure (a match limit, say) answers
// kMatchFailedPrefix + the engine's description.
MatchFinder pattern_match_finder(const Pattern& pattern);

// The text with its Unicode scalar values in reverse order (an invalid byte
// counts as one value), so byte offset p of the result is n - p of the text.
std::string reverse_scalars(std::string_view text);

}  // namespace vantrell::text_actions
