#pragma once

#include <cstdint>

#include "core/input/hide_policy.h"
#include "core/paste/host/quick_paste_state.h"

// What the hide policy decides on and what it answers.
namespace vantrell {


// The policy's verdict (its action: 0 none, 1 hide, 2 fold, 3 unfold, 4 tuck
// at the edge) is the one the quick-paste code reads too.
inline HidePolicyVerdict window_verdict(std::uint8_t action, std::uint8_t fake_focus, bool fold_expand_block) {
  HidePolicyVerdict verdict;
  verdict.action = action;
  verdict.fake_focus = fake_focus;
  verdict.fold_expand_block = fold_expand_block;
  return verdict;
}

// The hide policy's decision in the form the window code applies.
HidePolicyVerdict hide_policy_verdict(const HidePolicyInput& input, std::uint8_t trigger, std::int64_t now_ms);

// Triggers the window code names.
inline constexpr std::uint8_t kTriggerOutside = 2;
inline constexpr std::uint8_t kTriggerDeactivated = 4;
inline constexpr std::uint8_t kTriggerUser = 5;
inline constexpr std::uint8_t kTriggerShown = 6;

}  // namespace vantrell
