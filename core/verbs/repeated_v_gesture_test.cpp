#include "core/verbs/repeated_v_gesture.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantrell {
namespace {

using std::chrono::milliseconds;

struct Press {
  std::uint32_t key;
  int at_ms;
  bool reset = false;
};

std::vector<bool> feed(RepeatedVGesture& gesture, const std::vector<Press>& presses) {
  std::vector<bool> out;
  for (const auto& p : presses) {
    out.push_back(feed_repeated_v_gesture(gesture, p.key, p.reset, SteadyTime{} + milliseconds(100000 + p.at_ms)));
  }
  return out;
}

constexpr std::uint32_t V = kVirtualKeyV;
constexpr std::uint32_t Tab = kVirtualKeyTab;
constexpr std::uint32_t A = 0x41;

TEST(RepeatedVGesture, CompletesOnTabOrThirdVInTime) {
  const struct {
    std::vector<Press> presses;
    std::vector<bool> expected;
  } cases[] = {
      {{{V, 0}, {V, 500}, {Tab, 900}}, {false, false, true}},
      {{{V, 0}, {V, 500}, {V, 900}, {V, 1000}}, {false, false, true, false}},
      {{{V, 0}, {V, 3000}, {Tab, 3100}}, {false, false, false}},
      {{{V, 0}, {V, 3000}, {V, 3100}, {V, 3200}}, {false, false, false, true}},
      {{{V, 0}, {V, 500}, {Tab, 2500}}, {false, false, true}},     // exactly 2 s
      {{{V, 0}, {V, 500}, {Tab, 2501}}, {false, false, false}},
      {{{V, 0}, {V, -5000}, {Tab, -4000}}, {false, false, true}},  // clock went back
      {{{V, 0}, {A, 100, true}, {V, 200}, {Tab, 300}}, {false, false, false, false}},
      {{{V, 0}, {A, 100}, {V, 200}, {Tab, 300}}, {false, false, false, false}},
      {{{V, 0}, {Tab, 100}, {V, 200}, {Tab, 300}}, {false, false, false, false}},  // Tab after one V
  };
  for (const auto& c : cases) {
    RepeatedVGesture gesture;
    EXPECT_EQ(feed(gesture, c.presses), c.expected);
  }
}

TEST(RepeatedVGesture, CompletionAndResetClearTheState) {
  RepeatedVGesture gesture;
  feed(gesture, {{V, 0}, {V, 100}, {Tab, 200}});
  EXPECT_EQ(gesture, RepeatedVGesture{});
  feed(gesture, {{V, 0}, {V, 100, true}});
  EXPECT_EQ(gesture, RepeatedVGesture{});
  feed(gesture, {{V, 0}, {V, 3000}});
  EXPECT_EQ(gesture.count, 1);
}

}  // namespace
}  // namespace vantrell
