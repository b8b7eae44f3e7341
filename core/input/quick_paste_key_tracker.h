#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vantrell::platform {
class Input;
}

// The keyboard side of the quick-paste overlay. While the chord's modifiers
// are held, the first press of the chord's key opens the overlay and every
// further press moves the selection down; with the overlay open a few keys act
// on it. The tracker reads every low-level key event and says whether the
// event must be swallowed and which overlay command it means. It lives in the
// host state and is used under the host lock.
namespace vantrell {

enum class OverlayCommand : std::uint8_t { None, Open, Cancel, Move, Shortcut, PasteWithEnter, Delete, Fifo };

enum class KeyTrackerPhase : std::uint8_t { Idle, Open };

// A set of virtual-key codes (they are one byte); it never allocates.
class KeySet {
 public:
  bool contains(std::uint32_t vk) const { return vk < kSize && bits_.test(vk); }
  void insert(std::uint32_t vk) {
    if (vk < kSize) bits_.set(vk);
  }
  void erase(std::uint32_t vk) {
    if (vk < kSize) bits_.reset(vk);
  }
  void clear() { bits_.reset(); }
  bool empty() const { return bits_.none(); }

 private:
  static constexpr std::uint32_t kSize = 256;
  std::bitset<kSize> bits_;
};

struct QuickPasteKeyTracker {
  // The chord.
  std::uint32_t trigger_key = 0;
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool win = false;

  // Key event times in milliseconds.
  std::optional<std::uint32_t> last_modifier_down;
  std::optional<std::uint32_t> last_modifier_up;
  std::optional<std::uint32_t> last_trigger_press;
  std::int32_t press_count = 0;  // counted presses since the overlay opened; saturates
  KeySet consumed_keys;          // keys whose press the overlay took
  KeySet passthrough_keys;       // command keys that went to the other program
  bool release_seen = false;     // the chord was let go
  bool enter_requested = false;  // the paste is to be followed by Enter
  bool enter_shortcut_enabled = true;
  bool trigger_down = false;
  bool trigger_consumed = false;
  bool chord_active = false;  // set by the input routing
  KeyTrackerPhase phase = KeyTrackerPhase::Idle;
};

// One low-level key event with the modifiers held at that moment.
struct QuickPasteKeyEvent {
  std::uint32_t vk = 0;
  bool down = false;
  std::uint32_t time = 0;  // milliseconds
  bool alt = false;
  bool ctrl = false;
  bool shift = false;
  bool win = false;
};

struct KeyTrackerVerdict {
  bool swallow = false;  // the event must not reach other programs
  OverlayCommand command = OverlayCommand::None;
  std::int32_t delta = 0;     // Move: -1 up, +1 down
  std::int32_t shortcut = 0;  // Shortcut: 1 or 2
  friend bool operator==(const KeyTrackerVerdict&, const KeyTrackerVerdict&) = default;
};

// The host's first tracker is key 192 with Alt.
QuickPasteKeyTracker new_key_tracker(std::uint32_t trigger_key, bool ctrl, bool alt, bool shift, bool win);

// For events while the chord drives the overlay. `input` gives the live key
// states the chord checks need.
KeyTrackerVerdict track_chord_key(QuickPasteKeyTracker& tracker, const QuickPasteKeyEvent& event,
                                  platform::Input& input);

// For events while the overlay is open without the chord (opened by the
// mouse): the command keys work without modifiers.
KeyTrackerVerdict track_open_overlay_key(QuickPasteKeyTracker& tracker, const QuickPasteKeyEvent& event);

// Back to idle. The chord, the Enter switch, the trigger key's own state and
// the passthrough keys stay, so that keys still down keep their treatment
// until they are released.
void reset_key_tracking(QuickPasteKeyTracker& tracker);

// Whether every modifier of the chord is down now (either side counts); false
// for a chord without modifiers.
bool modifiers_held(const QuickPasteKeyTracker& tracker, platform::Input& input);

// The mouse side button that opens the overlay with the wheel.
enum class MouseWheelTrigger : std::uint8_t { Off, X1, X2 };

// "x1" / "x2" trimmed and in any ASCII case; anything else is off.
MouseWheelTrigger parse_mouse_wheel_trigger(std::string_view text);

}  // namespace vantrell
