#include "platform/failure_plan.h"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace vantrell::platform {
namespace {

enum class Op { Open, Move };

std::vector<std::optional<std::uint32_t>> calls(FailurePlan<Op>& plan, Op op, int count) {
  std::vector<std::optional<std::uint32_t>> out;
  for (int i = 0; i < count; ++i) out.push_back(plan.take(op));
  return out;
}

TEST(FailurePlanTest, NthCallFailsAfterTheEarlierPlans) {
  FailurePlan<Op> plan;
  plan.fail_next(Op::Move, 5);
  plan.fail_nth(Op::Move, 2, 32);
  plan.fail_nth(Op::Open, 3, 2);
  EXPECT_EQ(calls(plan, Op::Move, 4),
            (std::vector<std::optional<std::uint32_t>>{5, std::nullopt, 32, std::nullopt}));
  // Calls of other operations do not count.
  EXPECT_EQ(calls(plan, Op::Open, 4),
            (std::vector<std::optional<std::uint32_t>>{std::nullopt, std::nullopt, 2, std::nullopt}));
}

TEST(FailurePlanTest, FirstCallAndClear) {
  FailurePlan<Op> plan;
  plan.fail_nth(Op::Open, 1, 5);
  plan.fail_nth(Op::Open, 0, 6);
  EXPECT_EQ(calls(plan, Op::Open, 3), (std::vector<std::optional<std::uint32_t>>{5, 6, std::nullopt}));
  plan.fail_nth(Op::Open, 2, 5);
  plan.clear();
  EXPECT_EQ(calls(plan, Op::Open, 3), (std::vector<std::optional<std::uint32_t>>(3)));
}

}  // namespace
}  // namespace vantrell::platform
