#include <gtest/gtest.h>

#include "core/text_actions/regex/advanced_tree.h"
#include "core/text_actions/regex/capture_stack.h"
#include "core/text_actions/regex/compile_action_regex.h"
#include "core/text_actions/regex/directional.h"
#include "core/text_actions/regex/pattern_parser.h"
#include "core/text_actions/regex/pattern_printer.h"

namespace vantrell::text_actions {
namespace {

TEST(PatternParserTest, RefusesWhatTheAutomatonCannotRead) {
  for (const char* pattern : {"(a)\\1", "(?=a)", "(?<!a)", "(?>a)", "(?((?<x>a))b)", "\\G", "\\Z", "(?<1>a)",
                              "(?<a>x)(?<a>y)", "(?<a-b>x)"}) {
    EXPECT_FALSE(parse_pattern(pattern, ParseMode::Automaton, {})) << pattern;
  }
  for (const char* pattern : {"a+b*?c{2,3}", "(?<n>a)(b)", "[[a-z]--[aeiou]]", "(?i)a(?-i:b)", "\\x{1F600}\\p{Lu}",
                              "a{,2}", "x{"}) {
    EXPECT_TRUE(parse_pattern(pattern, ParseMode::Automaton, {})) << pattern;
  }
}

TEST(PatternParserTest, LimitsNestingAndCounts) {
  const std::string deep = std::string(251, '(') + std::string(251, ')');
  const auto refused = parse_pattern(deep, ParseMode::Masked, {});
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("nesting limit"), std::string::npos);
  EXPECT_TRUE(parse_pattern(std::string(250, '(') + std::string(250, ')'), ParseMode::Masked, {}));
  EXPECT_FALSE(parse_pattern("a{4294967296}", ParseMode::Masked, {}));
  EXPECT_FALSE(parse_pattern("a{3,2}", ParseMode::Masked, {}));
  EXPECT_FALSE(parse_pattern("a**", ParseMode::Masked, {}));
}

std::string printed(std::string_view pattern, bool reversed) {
  auto tree = parse_pattern(pattern, ParseMode::Masked, {});
  if (!tree) return tree.error();
  CaptureNames names{std::nullopt};
  ConvertContext context;
  EXPECT_TRUE(convert_engine_tree(*tree, context, names));
  auto numbering = number_groups(names);
  std::vector<std::size_t> order(names.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::string out;
  auto ok = print_engine_pattern(*tree, reversed, names, *numbering, order, out);
  return ok ? out : ok.error();
}

TEST(PatternPrinterTest, PrintsForwardsAndMirrored) {
  EXPECT_EQ(printed("\\Aab(?=c)", false), "(?:\\A(?:ab)(?=c))");
  EXPECT_EQ(printed("\\Aab(?=c)", true), "(?:(?<=c)(?:ba)\\z)");
  EXPECT_EQ(printed("(?i)a*?|^", false), "(?:(?:(?i:a)){0,}?|\\A)");
  EXPECT_EQ(printed("(?m)^x$", true), "(?:(?m:^)x(?m:$))");
  EXPECT_EQ(printed("[ab]+?x*", false), "(?:[\\x{61}-\\x{62}]{1,}?x{0,})");
  EXPECT_EQ(printed("(?((?:x))a|b)", false), "条件组和平衡组必须使用方向执行器，已停止替换。");
  EXPECT_EQ(printed("\\G", true), "暂不支持此边界断言。");
}

TEST(CompileActionRegexTest, MarkerPrefixAvoidsThePattern) {
  EXPECT_EQ(marker_prefix_for("a"), "VantrellRef");
  EXPECT_EQ(marker_prefix_for("VantrellRef"), "VantrellRefX");
  EXPECT_EQ(marker_prefix_for("VantrellRef VantrellRefX"), "VantrellRefXX");
}

TEST(CompileActionRegexTest, NumbersGroupsTheDialectWay) {
  const auto explicit_capture = compile_action_regex("(a)(?<n>b)(c)", regex_option::ExplicitCapture);
  ASSERT_TRUE(explicit_capture);
  ASSERT_EQ(explicit_capture->names.size(), 2u);
  EXPECT_EQ(explicit_capture->names[1], "n");
  EXPECT_EQ(explicit_capture->numbering.numbers.at(1), 1u);
  const auto named_last = compile_action_regex("(?<n>a)(b)", 0);
  ASSERT_TRUE(named_last);
  EXPECT_EQ(named_last->numbering.numbers.at(1), 2u);  // the unnamed group, slot 2
  EXPECT_EQ(named_last->numbering.numbers.at(2), 1u);  // n
}

TEST(CaptureStackTest, PopsByReferenceAndReplays) {
  CaptureStore store;
  build_position_table(store, "abcdef", false);
  CaptureTop top;
  push_capture(store, top, 0, 1);
  push_capture(store, top, 2, 1);
  push_capture(store, top, 4, 1);
  ASSERT_TRUE(*balancing_pop(store, top, nullptr, 5, 6));
  ASSERT_TRUE(*balancing_pop(store, top, nullptr, 5, 6));
  EXPECT_LT(store.entries[*top].start, -2);  // a reference, not a copy
  EXPECT_EQ(*current_capture(store, top), (std::pair<std::int64_t, std::int64_t>{0, 1}));
  EXPECT_EQ(*final_group_capture(store, top), (std::pair<std::size_t, std::size_t>{0, 1}));
  ASSERT_TRUE(*balancing_pop(store, top, nullptr, 5, 6));
  EXPECT_EQ(store.entries[*top].length, -2);  // the no-capture pair
  EXPECT_FALSE(*current_capture(store, top));
  EXPECT_FALSE(*final_group_capture(store, top));
  EXPECT_FALSE(*balancing_pop(store, top, nullptr, 5, 6));
}

TEST(CaptureStackTest, RecordsTheIntervalBetween) {
  CaptureStore store;
  build_position_table(store, "x-y", false);
  CaptureTop a;
  CaptureTop b;
  push_capture(store, a, 0, 1);
  ASSERT_TRUE(*balancing_pop(store, a, &b, 2, 3));  // "y" pops "x": b gets "-"
  EXPECT_EQ(*current_capture(store, b), (std::pair<std::int64_t, std::int64_t>{1, 1}));
  CaptureTop c;
  CaptureTop d;
  push_capture(store, c, 2, 1);
  ASSERT_TRUE(*balancing_pop(store, c, &d, 0, 1));  // wholly before the popped capture
  EXPECT_EQ(*current_capture(store, d), (std::pair<std::int64_t, std::int64_t>{1, 1}));
}

TEST(CaptureStackTest, DeepStacksResolveThroughSkipLinks) {
  CaptureStore store;
  build_position_table(store, std::string(3000, 'a'), false);
  CaptureTop top;
  for (int i = 0; i < 3000; ++i) push_capture(store, top, i, 1);
  for (int i = 0; i < 2999; ++i) ASSERT_TRUE(*balancing_pop(store, top, nullptr, 0, 0));
  EXPECT_EQ(*current_capture(store, top), (std::pair<std::int64_t, std::int64_t>{0, 1}));
  EXPECT_EQ(*resolve_endpoint(store, *top, 0), 0);
  EXPECT_FALSE(resolve_endpoint(store, 0, 2));  // deeper than the entry
}

TEST(CaptureStackTest, IndicesCountUtf16UnitsInBothDirections) {
  const std::string text = "a\U0001F600b";  // 1 + 4 + 1 bytes, 1 + 2 + 1 units
  CaptureStore forward;
  build_position_table(forward, text, false);
  EXPECT_EQ(char_index_of(forward, 5), 3);
  EXPECT_EQ(*byte_range_of(forward, 1, 2), (std::pair<std::size_t, std::size_t>{1, 5}));
  CaptureStore reversed;
  build_position_table(reversed, "b\U0001F600a", true);
  EXPECT_EQ(char_index_of(reversed, 1), 3);  // after "b" of the reversed text: before "b" in the input
  EXPECT_EQ(*byte_range_of(reversed, 1, 2), (std::pair<std::size_t, std::size_t>{1, 5}));
  EXPECT_FALSE(byte_range_of(forward, 2, 1));  // inside the surrogate pair
}

std::expected<std::optional<DirectionalMatch>, RegexFailure> run_at(const CompiledActionRegex& compiled,
                                                                    std::string_view text, ManualClock& clock) {
  MatchBudget budget(clock);
  build_position_table(budget.store, text, compiled.right_to_left);
  const DirectionalProgram& program = *compiled.program;
  return run_directional(program, program.root, text, std::vector<CaptureTop>(program.slot_count), 0,
                         program.right_to_left ? 1 : 0, budget);
}

TEST(DirectionalExecutorTest, StopsEmptyLoopsAndRunawaySearches) {
  ManualClock clock;
  const auto empty_loop = compile_action_regex("(a?)*(?(1)|)", 0);
  ASSERT_TRUE(empty_loop);
  ASSERT_EQ(empty_loop->route, RegexRoute::Directional);
  const auto looped = run_at(*empty_loop, "b", clock);
  ASSERT_TRUE(looped && *looped);
  EXPECT_EQ((*looped)->end, 0u);

  const auto runaway = compile_action_regex("(a*)*b(?(1)|)", 0);
  ASSERT_TRUE(runaway);
  const auto stopped = run_at(*runaway, std::string(40, 'a'), clock);
  ASSERT_FALSE(stopped);
  EXPECT_TRUE(stopped.error() == kStepLimitExceeded || stopped.error() == kBacktrackLimitExceeded);
}

TEST(DirectionalExecutorTest, KeepsCapturesOfPositiveLookaroundOnly) {
  ManualClock clock;
  const auto positive = compile_action_regex("(?=(a))(?(1)a|b)", 0);
  ASSERT_TRUE(positive);
  const auto kept = run_at(*positive, "a", clock);
  ASSERT_TRUE(kept && *kept);
  EXPECT_EQ((*kept)->end, 1u);
  const auto negative = compile_action_regex("(?!(a))(?(1)a|b)", 0);
  ASSERT_TRUE(negative);
  const auto dropped = run_at(*negative, "b", clock);
  ASSERT_TRUE(dropped && *dropped);
  EXPECT_EQ((*dropped)->end, 1u);
}

}  // namespace
}  // namespace vantrell::text_actions
