#pragma once

#include <cstdint>

#include "core/paste/host/quick_paste_state.h"

// What the hide policy decides on and what it answers.
namespace vantrell {

struct HidePolicyInput {
  std::int64_t settle_deadline_ms = 0;
  std::int64_t hold_deadline_ms = 0;
  std::uint8_t dismiss_behavior = 2;  // 0 hide, 1 fold, 2 tuck at the edge
  bool shown = false;
  bool pointer_over = false;
  bool pinned = false;
  bool fake_focus = false;
  bool no_focus_shown = false;
  bool no_focus_mode = false;
  bool layer_open = false;
  bool folded = false;
  bool settle_mark = false;
  bool fold_expand_blocked = false;
  bool layout_busy = false;
  bool active = false;
  bool foreground = false;
  bool tuck_possible = false;
  bool edge_mark = false;
  bool modal = false;
  bool window_active = false;
};

// The policy's verdict (its action: 0 none, 1 hide, 2 fold, 3 unfold, 4 tuck
// at the edge) is the one the quick-paste code reads too.
inline HidePolicyVerdict window_verdict(std::uint8_t action, std::uint8_t fake_focus, bool fold_expand_block) {
  HidePolicyVerdict verdict;
  verdict.action = action;
  verdict.fake_focus = fake_focus;
  verdict.fold_expand_block = fold_expand_block;
  return verdict;
}

// Triggers the window code names.
inline constexpr std::uint8_t kTriggerOutside = 2;
inline constexpr std::uint8_t kTriggerDeactivated = 4;
inline constexpr std::uint8_t kTriggerUser = 5;
inline constexpr std::uint8_t kTriggerShown = 6;

}  // namespace vantrell
