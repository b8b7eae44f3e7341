#include "core/input/quick_paste_key_tracker.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/input.h"

namespace vantrell {
namespace {

// Live key states as the test sets them.
class FakeKeys final : public platform::Input {
 public:
  std::set<std::int32_t> down;
  std::int16_t async_key_state(std::int32_t vk) override {
    return down.contains(vk) ? static_cast<std::int16_t>(0x8000) : std::int16_t{0};
  }
  std::optional<platform::Point> cursor_pos() override { return std::nullopt; }
  bool set_cursor_pos(platform::Point) override { return false; }
  std::uint32_t send_input(std::span<const platform::InputRecord>) override { return 0; }
};

constexpr std::uint32_t kAlt = 18;
constexpr std::uint32_t kTrigger = 192;
constexpr std::uint32_t kEsc = 27;
constexpr std::uint32_t kUp = 38;

QuickPasteKeyEvent key(std::uint32_t vk, bool down, std::uint32_t time, bool alt = false, bool ctrl = false) {
  return QuickPasteKeyEvent{.vk = vk, .down = down, .time = time, .alt = alt, .ctrl = ctrl};
}

constexpr KeyTrackerVerdict kPass{};
constexpr KeyTrackerVerdict kSwallow{.swallow = true};
constexpr KeyTrackerVerdict kOpen{.swallow = true, .command = OverlayCommand::Open};
constexpr KeyTrackerVerdict kDown{.swallow = true, .command = OverlayCommand::Move, .delta = 1};
constexpr KeyTrackerVerdict kUpMove{.swallow = true, .command = OverlayCommand::Move, .delta = -1};
constexpr KeyTrackerVerdict kCancel{.swallow = true, .command = OverlayCommand::Cancel};

struct Step {
  QuickPasteKeyEvent event;
  KeyTrackerVerdict expected;
};

void run_chord(QuickPasteKeyTracker& t, FakeKeys& keys, const std::vector<Step>& steps) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(track_chord_key(t, steps[i].event, keys), steps[i].expected) << "step " << i;
  }
}

TEST(QuickPasteKeyTracker, ChordOpensMovesAndSeesTheRelease) {
  FakeKeys keys;
  QuickPasteKeyTracker t = new_key_tracker(kTrigger, false, true, false, false);
  run_chord(t, keys,
            {
                {key(kAlt, true, 100, true), kPass},
                {key(kTrigger, true, 110, true), kOpen},
                {key(kTrigger, true, 140, true), kSwallow},  // repeat
                {key(kTrigger, false, 150, true), kSwallow},
                {key(kTrigger, true, 200, true), kDown},
                {key(kTrigger, false, 210, true), kSwallow},
            });
  EXPECT_EQ(t.phase, KeyTrackerPhase::Open);
  EXPECT_EQ(t.press_count, 2);
  EXPECT_FALSE(t.release_seen);
  EXPECT_EQ(track_chord_key(t, key(kAlt, false, 300), keys), kPass);
  EXPECT_TRUE(t.release_seen);
  EXPECT_EQ(t.last_modifier_up, 300u);
}

TEST(QuickPasteKeyTracker, LateReleaseWindowAndForeignModifiers) {
  FakeKeys keys;
  {
    QuickPasteKeyTracker t = new_key_tracker(kTrigger, false, true, false, false);
    track_chord_key(t, key(kAlt, true, 800, true), keys);
    track_chord_key(t, key(kAlt, false, 1000), keys);
    EXPECT_EQ(track_chord_key(t, key(kTrigger, true, 1200), keys), kOpen);
    EXPECT_TRUE(t.release_seen);
  }
  {
    QuickPasteKeyTracker t = new_key_tracker(kTrigger, false, true, false, false);
    track_chord_key(t, key(kAlt, false, 1000), keys);
    EXPECT_EQ(track_chord_key(t, key(kTrigger, true, 1300), keys), kPass);
    EXPECT_EQ(t.phase, KeyTrackerPhase::Idle);
    EXPECT_EQ(track_chord_key(t, key(kTrigger, false, 1310), keys), kPass);
  }
  {
    QuickPasteKeyTracker t = new_key_tracker(kTrigger, false, true, false, false);
    EXPECT_EQ(track_chord_key(t, key(kTrigger, true, 50, true, true), keys), kPass);  // Ctrl+Alt
    EXPECT_EQ(t.phase, KeyTrackerPhase::Idle);
  }
}

TEST(QuickPasteKeyTracker, SamePressSeenTwiceIsNotCountedAgain) {
  FakeKeys keys;
  QuickPasteKeyTracker t = new_key_tracker(kTrigger, false, true, false, false);
  run_chord(t, keys,
            {
                {key(kTrigger, true, 500, true), kOpen},
                {key(kTrigger, false, 510, true), kSwallow},
                {key(kTrigger, true, 500, true), kSwallow},
            });
  EXPECT_EQ(t.press_count, 1);
}

TEST(QuickPasteKeyTracker, CommandKeysWhileOpen) {
  FakeKeys keys;
  QuickPasteKeyTracker t = new_key_tracker(kTrigger, false, true, false, false);
  run_chord(
      t, keys,
      {
          {key(kTrigger, true, 10, true), kOpen},
          {key(kUp, true, 20, true), kUpMove},
          {key(kUp, true, 30, true), kSwallow},  // repeat
          {key(kUp, false, 40, true), kPass},
          {key(kUp, true, 50, true), kUpMove},
          {key('1', true, 60, true),
           KeyTrackerVerdict{.swallow = true, .command = OverlayCommand::Shortcut, .shortcut = 1}},
          {key('2', true, 70, true),
           KeyTrackerVerdict{.swallow = true, .command = OverlayCommand::Shortcut, .shortcut = 2}},
          {key('D', true, 80, true), KeyTrackerVerdict{.swallow = true, .command = OverlayCommand::Delete}},
          {key('F', true, 90, true), KeyTrackerVerdict{.swallow = true, .command = OverlayCommand::Fifo}},
          {key(37, true, 95, true), kSwallow},
          {key('A', true, 100, true), kPass},
          {key('E', true, 110, true), KeyTrackerVerdict{.swallow = true, .command = OverlayCommand::PasteWithEnter}},
          {key('E', true, 120, true), kSwallow},
      });
  EXPECT_TRUE(t.enter_requested);
}

TEST(QuickPasteKeyTracker, EscapeCancelsOnlyWhenOpen) {
  FakeKeys keys;
  QuickPasteKeyTracker t = new_key_tracker(kTrigger, false, true, false, false);
  // Idle: Esc passes, and so do its repeats until it is released.
  run_chord(t, keys,
            {
                {key(kEsc, true, 10), kPass},
                {key(kEsc, true, 20), kPass},
                {key(kTrigger, true, 30, true), kOpen},
                {key(kEsc, true, 40), kPass},  // still the passthrough press
                {key(kEsc, false, 50), kPass},
                {key(kEsc, true, 60, false, true), kPass},  // Ctrl+Esc, Ctrl not in the chord
                {key(kEsc, false, 65), kPass},
                {key(kEsc, true, 70, true), kCancel},
            });
  EXPECT_EQ(t.phase, KeyTrackerPhase::Idle);
  EXPECT_FALSE(t.release_seen);
}

TEST(QuickPasteKeyTracker, EnterShortcutOffPassesWithItsRepeats) {
  FakeKeys keys;
  QuickPasteKeyTracker t = new_key_tracker(kTrigger, false, true, false, false);
  t.enter_shortcut_enabled = false;
  run_chord(t, keys,
            {
                {key(kTrigger, true, 10, true), kOpen},
                {key('E', true, 20, true), kPass},
                {key('E', true, 30, true), kPass},
            });
  EXPECT_FALSE(t.enter_requested);
}

TEST(QuickPasteKeyTracker, ChordWithoutModifiersAndTheOpenOverlayKeys) {
  FakeKeys keys;
  QuickPasteKeyTracker bare = new_key_tracker(kTrigger, false, false, false, false);
  EXPECT_FALSE(modifiers_held(bare, keys));
  EXPECT_EQ(track_chord_key(bare, key(kTrigger, true, 10), keys), kOpen);
  EXPECT_FALSE(bare.release_seen);
  bare.chord_active = true;
  EXPECT_EQ(track_chord_key(bare, key(kTrigger, false, 20), keys), kSwallow);
  EXPECT_TRUE(bare.release_seen);

  QuickPasteKeyTracker mouse = new_key_tracker(kTrigger, false, true, false, false);
  EXPECT_EQ(track_open_overlay_key(mouse, key(kUp, true, 10)), kPass);  // idle: command key passes
  EXPECT_EQ(track_open_overlay_key(mouse, key(kUp, false, 20)), kPass);
  reset_key_tracking(mouse);
  mouse.phase = KeyTrackerPhase::Open;
  EXPECT_EQ(track_open_overlay_key(mouse, key(40, true, 30)), kDown);
  EXPECT_EQ(track_open_overlay_key(mouse, key(kUp, true, 40, true)), kPass);  // Alt held
  EXPECT_EQ(track_open_overlay_key(mouse, key(kUp, true, 45, true)), kPass);  // now a passthrough key
  EXPECT_EQ(track_open_overlay_key(mouse, key(kEsc, true, 50)), kCancel);
}

TEST(QuickPasteKeyTracker, LiveKeyStatesAndReset) {
  FakeKeys keys;
  QuickPasteKeyTracker t = new_key_tracker(kTrigger, true, true, false, false);
  keys.down = {platform::kVkLControl};
  EXPECT_FALSE(modifiers_held(t, keys));
  keys.down = {platform::kVkLControl, platform::kVkRMenu};
  EXPECT_TRUE(modifiers_held(t, keys));

  // A released chord modifier clears chord_active only when nothing is held.
  t.chord_active = true;
  track_chord_key(t, key(platform::kVkLMenu, false, 5), keys);
  EXPECT_TRUE(t.chord_active);
  keys.down.clear();
  track_chord_key(t, key(platform::kVkLMenu, false, 6), keys);
  EXPECT_FALSE(t.chord_active);

  track_chord_key(t, key(kTrigger, true, 10, true, true), keys);
  track_chord_key(t, key(kEsc, true, 20, false, false), keys);
  t.passthrough_keys.insert(kUp);
  reset_key_tracking(t);
  EXPECT_EQ(t.phase, KeyTrackerPhase::Idle);
  EXPECT_EQ(t.press_count, 0);
  EXPECT_FALSE(t.last_trigger_press.has_value());
  EXPECT_TRUE(t.trigger_down);
  EXPECT_TRUE(t.passthrough_keys.contains(kUp));
  EXPECT_TRUE(t.ctrl && t.alt);
}

TEST(QuickPasteKeyTracker, MouseWheelTrigger) {
  EXPECT_EQ(parse_mouse_wheel_trigger("  X2 "), MouseWheelTrigger::X2);
  EXPECT_EQ(parse_mouse_wheel_trigger("x1"), MouseWheelTrigger::X1);
  EXPECT_EQ(parse_mouse_wheel_trigger("x3"), MouseWheelTrigger::Off);
  EXPECT_EQ(parse_mouse_wheel_trigger(""), MouseWheelTrigger::Off);
}

}  // namespace
}  // namespace vantrell
