#pragma once

#include <cstdint>
#include <optional>

#include "core/base/clock.h"
#include "core/paste/paste_target.h"
#include "platform/desktop_types.h"

// What the hooks decide and leave in the input state for the routing tick,
// which acts on it outside the hooks: routed quick-paste requests, the record
// of the current trigger press, the Alt-key chord and a completed typed
// trigger.
namespace vantrell {

enum class QuickPasteActionCode : std::uint8_t {
  None = 0,
  Open = 1,
  Commit = 2,
  Cancel = 3,
  Move = 4,
  RowAction = 5,
  Idle = 6,
  Delete = 7,
  StartFifo = 8,
  CancelFifo = 9,
};

// An action on the quick-paste overlay; `value` is the commit's choice, the
// move's step or the row action's id.
struct QuickPasteAction {
  QuickPasteActionCode code = QuickPasteActionCode::None;
  std::int32_t value = 0;
};

// kind 0: with its own target window; 1: with the target and the cursor point
// of the triggering event; 2: without a target (the session's is used).
// trigger 0: side button X1, 1: X2, 2: the Alt-key mode.
struct QuickPasteOpenRequest {
  std::uint8_t kind = 0;
  std::uint64_t generation = 0;
  std::uint64_t trigger_serial = 0;
  platform::Hwnd target = 0;
  std::uint8_t trigger = 0;
  std::int32_t step = 0;
  std::optional<platform::Point> cursor;
};

struct RoutedQuickPasteRequest {
  QuickPasteOpenRequest open;
  QuickPasteAction action;
  // The sequential paste session a cancel of it was made for.
  std::uint64_t fifo_generation = 0;
  // The quick-paste session generation and the press it was made for.
  std::uint64_t generation = 0;
  std::uint64_t trigger_serial = 0;
  // 1: disarm the target's shortcut menu first.
  std::uint8_t disarm = 0;
};

// The routing's record of the current trigger press: phase 1 and 2 while the
// press starts, 3 armed; `released` when it was let go before the overlay
// showed, with the action choice made then.
struct QuickPasteTriggerRecord {
  std::uint8_t phase = 0;
  bool released = false;
  std::uint8_t choice = 0;
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool win = false;
  bool held_mark = false;
  bool hotkey_held = false;
  // The session of this press was invalidated while the button was held:
  // its further wheel steps are ignored until release.
  bool spent = false;
};

// The Alt-key mode's chord: phase 3 armed, the chord key seen, the chord's
// modifiers and the number-key choice (0 paste, else paste and Enter).
struct AltChordRecord {
  std::uint8_t phase = 0;
  bool leading = false;
  bool key_seen = false;
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool win = false;
  std::uint8_t choice = 0;

  bool any_modifier() const { return ctrl || alt || shift || win; }
};

// A completed V, V, V (or V, V, Tab) typed into another program.
struct PendingTypeTrigger {
  SteadyTime completed_at{};
  PasteTarget input_target;
  platform::Hwnd paste_target = 0;
  // The routing's reset count when it completed.
  std::uint64_t routing_epoch = 0;
  std::uint8_t erase_count = 0;
};

}  // namespace vantrell
