#include "ui/framework/desktop_input.h"

#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/messages.h"

namespace vantrell::ui {
namespace {

namespace p = vantrell::platform;

std::int64_t point(int x, int y) {
  return (static_cast<std::int64_t>(static_cast<std::uint16_t>(y)) << 16) | static_cast<std::uint16_t>(x);
}

TEST(DesktopInputTest, KeysCarryTrackedModifiersAndTypedText) {
  DesktopInputTranslator t;
  auto key_down = [&](std::uint16_t vk, std::int64_t lparam = 1) {
    return t.translate(p::kWmKeyDown, vk, lparam, 1, {});
  };
  EXPECT_FALSE(key_down(p::kVkControl));  // modifiers alone make no event
  EXPECT_FALSE(key_down(p::kVkShift));
  auto home = key_down(0x24);
  ASSERT_TRUE(home);
  const auto& e = std::get<KeyDownEvent>(std::get<InputEvent>(*home));
  EXPECT_EQ(e.keystroke.text(), "ctrl-shift-home");
  EXPECT_FALSE(e.is_held);
  EXPECT_FALSE(t.translate(p::kWmKeyUp, p::kVkControl, 0, 1, {}));
  auto a = key_down('A', 1 | (std::int64_t{1} << 30));  // repeat
  const auto& ka = std::get<KeyDownEvent>(std::get<InputEvent>(*a));
  EXPECT_EQ(ka.keystroke.text(), "shift-a");
  EXPECT_EQ(ka.keystroke.key_char, "A");
  EXPECT_TRUE(ka.is_held);
  EXPECT_EQ(std::get<KeyDownEvent>(std::get<InputEvent>(*key_down(0xBD))).keystroke.key_char, "_");
  EXPECT_EQ(key_name_for_virtual_key(0x74), "f5");
  EXPECT_EQ(key_name_for_virtual_key(0xDE), "'");
  EXPECT_EQ(key_name_for_virtual_key(0x5B), "");  // the Windows key is a modifier

  // Characters: a surrogate pair arrives in two messages.
  EXPECT_FALSE(t.translate(p::kWmChar, 0xD83D, 0, 1, {}));
  auto emoji = t.translate(p::kWmChar, 0xDE00, 0, 1, {});
  ASSERT_TRUE(emoji);
  EXPECT_EQ(std::get<TypedText>(*emoji).text, "😀");
  EXPECT_FALSE(t.translate(p::kWmChar, 0x0D, 0, 1, {}));  // control characters come with their keys
}

TEST(DesktopInputTest, PointerMessagesScaleAndWheelUsesScreenPositions) {
  DesktopInputTranslator t;
  auto down = t.translate(p::kWmLButtonDown, 0x0008, point(30, 45), 1.5f, {});
  const auto& d = std::get<MouseDownEvent>(std::get<InputEvent>(*down));
  EXPECT_EQ(d.position, (Point{20, 30}));
  EXPECT_TRUE(d.modifiers.control);
  EXPECT_EQ(d.click_count, 0);  // the window counts
  auto move = t.translate(p::kWmMouseMove, 0, point(60, 45), 1.5f, {});
  EXPECT_EQ(std::get<MouseMoveEvent>(std::get<InputEvent>(*move)).pressed_button, MouseButton::Left);
  t.translate(p::kWmLButtonUp, 0, point(60, 45), 1.5f, {});
  move = t.translate(p::kWmMouseMove, 0, point(60, 45), 1.5f, {});
  EXPECT_FALSE(std::get<MouseMoveEvent>(std::get<InputEvent>(*move)).pressed_button);
  // One notch towards the user, at screen (130, 160) over a client area at
  // (100, 100).
  auto wheel = t.translate(p::kWmMouseWheel, static_cast<std::uint64_t>(static_cast<std::uint16_t>(-120)) << 16,
                           point(130, 160), 1.5f, {100, 100});
  const auto& w = std::get<ScrollWheelEvent>(std::get<InputEvent>(*wheel));
  EXPECT_EQ(w.position, (Point{20, 40}));
  EXPECT_TRUE(w.delta.in_lines());
  EXPECT_EQ(w.delta.value, (Point{0, -1}));
}

}  // namespace
}  // namespace vantrell::ui
