#include "core/input/quick_paste_key_tracker.h"

#include <limits>

#include "core/base/text.h"
#include "platform/input.h"

namespace vantrell {

namespace {

constexpr std::uint32_t kKeyEsc = 27;
constexpr std::uint32_t kKeyLeft = 37;
constexpr std::uint32_t kKeyUp = 38;
constexpr std::uint32_t kKeyRight = 39;
constexpr std::uint32_t kKeyDown = 40;
constexpr std::uint32_t kKey1 = 49;
constexpr std::uint32_t kKey2 = 50;
constexpr std::uint32_t kKeyD = 68;
constexpr std::uint32_t kKeyE = 69;
constexpr std::uint32_t kKeyF = 70;
constexpr std::uint32_t kKeyQ = 81;

// A press of the trigger key still counts this long after a chord modifier
// was let go, so that a quick release-and-press is not lost.
constexpr std::uint32_t kLateReleaseMs = 280;

constexpr KeyTrackerVerdict kPass{};

KeyTrackerVerdict swallowed(OverlayCommand command = OverlayCommand::None) {
  return KeyTrackerVerdict{.swallow = true, .command = command};
}

bool is_command_key(std::uint32_t vk) {
  switch (vk) {
    case kKeyEsc:
    case kKeyLeft:
    case kKeyUp:
    case kKeyRight:
    case kKeyDown:
    case kKey1:
    case kKey2:
    case kKeyD:
    case kKeyE:
    case kKeyF:
    case kKeyQ:
      return true;
    default:
      return false;
  }
}

bool is_ctrl_key(std::uint32_t vk) { return vk == 17 || vk == 162 || vk == 163; }
bool is_alt_key(std::uint32_t vk) { return vk == 18 || vk == 164 || vk == 165; }
bool is_shift_key(std::uint32_t vk) { return vk == 16 || vk == 160 || vk == 161; }
bool is_win_key(std::uint32_t vk) { return vk == 91 || vk == 92; }

bool is_chord_modifier_key(const QuickPasteKeyTracker& t, std::uint32_t vk) {
  return (t.ctrl && is_ctrl_key(vk)) || (t.alt && is_alt_key(vk)) || (t.shift && is_shift_key(vk)) ||
         (t.win && is_win_key(vk));
}

bool chord_has_modifier(const QuickPasteKeyTracker& t) { return t.ctrl || t.alt || t.shift || t.win; }

bool extra_modifier_held(const QuickPasteKeyTracker& t, const QuickPasteKeyEvent& e) {
  return (e.ctrl && !t.ctrl) || (e.alt && !t.alt) || (e.shift && !t.shift) || (e.win && !t.win);
}

bool every_chord_modifier_held(const QuickPasteKeyTracker& t, const QuickPasteKeyEvent& e) {
  return (!t.ctrl || e.ctrl) && (!t.alt || e.alt) && (!t.shift || e.shift) && (!t.win || e.win);
}

bool exactly_chord_modifiers(const QuickPasteKeyTracker& t, const QuickPasteKeyEvent& e) {
  return e.ctrl == t.ctrl && e.alt == t.alt && e.shift == t.shift && e.win == t.win;
}

bool key_down_now(platform::Input& input, std::int32_t vk) { return (input.async_key_state(vk) & 0x8000) != 0; }

// Clears chord_active once the chord is no longer held.
void update_chord_active(QuickPasteKeyTracker& t, platform::Input& input) {
  if (!chord_has_modifier(t) ||
      (!key_down_now(input, static_cast<std::int32_t>(t.trigger_key)) && !modifiers_held(t, input))) {
    t.chord_active = false;
  }
}

void cancel_overlay(QuickPasteKeyTracker& t) {
  t.phase = KeyTrackerPhase::Idle;
  t.release_seen = false;
  t.enter_requested = false;
}

// A key pressed while the overlay is open and its modifiers allow commands.
KeyTrackerVerdict overlay_command_key(QuickPasteKeyTracker& t, std::uint32_t vk) {
  if (vk == kKeyE) {
    if (t.consumed_keys.contains(vk)) return swallowed();
    if (t.enter_shortcut_enabled) {
      t.consumed_keys.insert(vk);
      t.enter_requested = true;
      return swallowed(OverlayCommand::PasteWithEnter);
    }
    t.passthrough_keys.insert(vk);
    return kPass;
  }
  const bool is_new = !t.consumed_keys.contains(vk);
  t.consumed_keys.insert(vk);
  switch (vk) {
    case kKeyUp:
    case kKeyQ:
      return is_new ? KeyTrackerVerdict{.swallow = true, .command = OverlayCommand::Move, .delta = -1} : swallowed();
    case kKeyDown:
      return is_new ? KeyTrackerVerdict{.swallow = true, .command = OverlayCommand::Move, .delta = 1} : swallowed();
    case kKey1:
    case kKey2:
      return is_new ? KeyTrackerVerdict{.swallow = true,
                                        .command = OverlayCommand::Shortcut,
                                        .shortcut = vk == kKey1 ? 1 : 2}
                    : swallowed();
    case kKeyD:
      return swallowed(is_new ? OverlayCommand::Delete : OverlayCommand::None);
    case kKeyF:
      return swallowed(is_new ? OverlayCommand::Fifo : OverlayCommand::None);
    case kKeyLeft:
    case kKeyRight:
      return swallowed();
    default:
      return kPass;
  }
}

KeyTrackerVerdict trigger_key_down(QuickPasteKeyTracker& t, const QuickPasteKeyEvent& e) {
  if (t.trigger_down) return KeyTrackerVerdict{.swallow = t.trigger_consumed};  // key repeat
  t.trigger_down = true;
  if (extra_modifier_held(t, e)) return kPass;
  if (!every_chord_modifier_held(t, e)) {
    const bool released_just_before =
        t.last_modifier_up && (e.time > *t.last_modifier_up ? e.time - *t.last_modifier_up : 0) <= kLateReleaseMs;
    if (!released_just_before) return kPass;
  }
  t.trigger_consumed = true;
  if (e.time != 0 && t.last_trigger_press == e.time) return swallowed();  // the same press seen twice
  t.last_trigger_press = e.time;
  if (t.press_count < std::numeric_limits<std::int32_t>::max()) ++t.press_count;
  if (t.phase == KeyTrackerPhase::Open) {
    return KeyTrackerVerdict{.swallow = true, .command = OverlayCommand::Move, .delta = 1};
  }
  t.press_count = 1;
  t.phase = KeyTrackerPhase::Open;
  t.release_seen = !every_chord_modifier_held(t, e);
  return swallowed(OverlayCommand::Open);
}

KeyTrackerVerdict trigger_key_up(QuickPasteKeyTracker& t, platform::Input& input) {
  const bool was_consumed = t.trigger_consumed;
  t.trigger_down = false;
  t.trigger_consumed = false;
  if (was_consumed && t.phase == KeyTrackerPhase::Open && !chord_has_modifier(t)) {
    t.release_seen = true;
    return swallowed();
  }
  update_chord_active(t, input);
  return was_consumed ? swallowed() : kPass;
}

}  // namespace

QuickPasteKeyTracker new_key_tracker(std::uint32_t trigger_key, bool ctrl, bool alt, bool shift, bool win) {
  QuickPasteKeyTracker t;
  t.trigger_key = trigger_key;
  t.ctrl = ctrl;
  t.alt = alt;
  t.shift = shift;
  t.win = win;
  return t;
}

KeyTrackerVerdict track_chord_key(QuickPasteKeyTracker& t, const QuickPasteKeyEvent& e, platform::Input& input) {
  if (is_chord_modifier_key(t, e.vk)) {
    if (e.down) {
      t.last_modifier_down = e.time;
    } else {
      t.last_modifier_up = e.time;
      if (t.chord_active && !key_down_now(input, static_cast<std::int32_t>(t.trigger_key)) &&
          !modifiers_held(t, input)) {
        t.chord_active = false;
      }
      if (t.phase == KeyTrackerPhase::Open) t.release_seen = true;
    }
    return kPass;
  }
  if (e.vk == t.trigger_key) return e.down ? trigger_key_down(t, e) : trigger_key_up(t, input);

  if (!e.down) {
    t.consumed_keys.erase(e.vk);
    t.passthrough_keys.erase(e.vk);
    return kPass;
  }
  if (t.passthrough_keys.contains(e.vk)) return kPass;
  // Ctrl+Esc with Ctrl outside the chord belongs to the system (the Start menu).
  const bool ctrl_escape = e.vk == kKeyEsc && e.ctrl && !t.ctrl;
  if (e.vk == kKeyEsc && !ctrl_escape) {
    const bool extra_alt_shift_win = (e.alt && !t.alt) || (e.shift && !t.shift) || (e.win && !t.win);
    if (!extra_alt_shift_win && t.phase == KeyTrackerPhase::Open) {
      cancel_overlay(t);
      return swallowed(OverlayCommand::Cancel);
    }
  }
  if (!ctrl_escape && t.phase == KeyTrackerPhase::Open && exactly_chord_modifiers(t, e)) {
    return overlay_command_key(t, e.vk);
  }
  if (is_command_key(e.vk)) t.passthrough_keys.insert(e.vk);
  return kPass;
}

KeyTrackerVerdict track_open_overlay_key(QuickPasteKeyTracker& t, const QuickPasteKeyEvent& e) {
  if (!e.down) {
    t.consumed_keys.erase(e.vk);
    t.passthrough_keys.erase(e.vk);
    return kPass;
  }
  if (t.passthrough_keys.contains(e.vk)) return kPass;
  if (!e.alt && !e.ctrl && !e.shift && !e.win && t.phase == KeyTrackerPhase::Open) {
    if (e.vk == kKeyEsc) {
      cancel_overlay(t);
      return swallowed(OverlayCommand::Cancel);
    }
    return overlay_command_key(t, e.vk);
  }
  if (is_command_key(e.vk)) t.passthrough_keys.insert(e.vk);
  return kPass;
}

void reset_key_tracking(QuickPasteKeyTracker& t) {
  t.last_modifier_down.reset();
  t.last_modifier_up.reset();
  t.last_trigger_press.reset();
  t.press_count = 0;
  t.consumed_keys.clear();
  t.release_seen = false;
  t.enter_requested = false;
  t.chord_active = false;
  t.phase = KeyTrackerPhase::Idle;
}

bool modifiers_held(const QuickPasteKeyTracker& t, platform::Input& input) {
  if (!chord_has_modifier(t)) return false;
  auto any_down = [&](std::initializer_list<std::int32_t> keys) {
    for (std::int32_t vk : keys) {
      if (key_down_now(input, vk)) return true;
    }
    return false;
  };
  return (!t.ctrl || any_down({platform::kVkControl, platform::kVkLControl, platform::kVkRControl})) &&
         (!t.alt || any_down({platform::kVkMenu, platform::kVkLMenu, platform::kVkRMenu})) &&
         (!t.shift || any_down({platform::kVkShift, platform::kVkLShift, platform::kVkRShift})) &&
         (!t.win || any_down({platform::kVkLWin, platform::kVkRWin}));
}

MouseWheelTrigger parse_mouse_wheel_trigger(std::string_view text) {
  const std::string_view trimmed = text::trim(text);
  if (text::equals_ascii_ci(trimmed, "x1")) return MouseWheelTrigger::X1;
  if (text::equals_ascii_ci(trimmed, "x2")) return MouseWheelTrigger::X2;
  return MouseWheelTrigger::Off;
}

}  // namespace vantrell
