#include "core/surfaces/file_line_keyboard_session.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

class FileLineSession : public ::testing::Test {
 protected:
  bool bind(std::vector<FileLineRect> rects = {{0, 0, 10, 10}}, bool wants = true) {
    return bind_file_line_keyboard(session_, ready_, foreground_, epoch_, 30, 1, wants, rects);
  }
  int press(std::uint32_t vk, bool ctrl = false, bool shift = false) {
    return handle_file_line_key(session_, ready_, SessionKey{vk, false, ctrl, shift, false}, true, false,
                                foreground_, epoch_);
  }
  bool repeat(std::uint32_t vk) {
    return handle_file_line_held_key(session_, ready_, SessionKey{vk}, true, foreground_, epoch_);
  }
  std::vector<FileLineKeyEvent> drain() {
    return drain_file_line_keyboard(session_, ready_, foreground_, epoch_, 1);
  }

  FileLineKeyboardSession session_;
  bool ready_ = true;
  platform::Hwnd foreground_ = 99;
  std::uint64_t epoch_ = 4;
};

TEST_F(FileLineSession, NavigationRepeatsDeleteDoesNot) {
  ASSERT_TRUE(bind());
  EXPECT_EQ(press(40), 1);
  EXPECT_TRUE(repeat(40));
  EXPECT_TRUE(repeat(40));
  EXPECT_EQ(press(46), 1);
  EXPECT_TRUE(repeat(46));  // swallowed, not queued
  const auto events = drain();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[3].key, "Delete");
  for (const auto& e : events) EXPECT_TRUE(file_line_key_event_is_current(session_, ready_, false, 99, 4, e));
  EXPECT_FALSE(file_line_key_event_is_current(session_, ready_, true, 99, 4, events[0]));  // routing missed keys
}

TEST_F(FileLineSession, CtrlChordsAndExpiringKeys) {
  ASSERT_TRUE(bind());
  EXPECT_EQ(press(90, true), 1);
  EXPECT_EQ(press(13, true), 1);
  auto events = drain();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].key, "Undo");
  EXPECT_TRUE(events[0].ctrl);
  EXPECT_EQ(events[1].key, "Enter");
  EXPECT_TRUE(events[1].ctrl);
  EXPECT_EQ(press(16), 0);  // Shift alone
  EXPECT_FALSE(session_.stale);
  EXPECT_EQ(press(13, false, true), 0);  // Shift+Enter
  EXPECT_TRUE(session_.stale);
  EXPECT_EQ(press(40), 2);
}

TEST_F(FileLineSession, TypingALetterExpires) {
  ASSERT_TRUE(bind());
  EXPECT_EQ(press(65), 0);
  EXPECT_TRUE(session_.stale);
}

TEST_F(FileLineSession, RectanglesAndRebinding) {
  EXPECT_FALSE(bind({{0, 0, 0, 10}, {5, 5, 10, 0}}));
  EXPECT_TRUE(session_.stale);
  EXPECT_FALSE(bind());  // the same line, still stale
  release_file_line_keyboard(session_, 1);
  ASSERT_TRUE(bind());
  press(65);  // stale now
  EXPECT_FALSE(bind());  // the same line again keeps it stale
  release_file_line_keyboard(session_, 1);
  EXPECT_TRUE(bind());
  file_line_mouse_press(session_, 5, 5);
  EXPECT_FALSE(session_.stale);
  file_line_mouse_press(session_, 50, 5);
  EXPECT_TRUE(session_.stale);
}

TEST_F(FileLineSession, FocusChangeAndOverflowExpire) {
  ASSERT_TRUE(bind());
  for (int i = 0; i < 64; ++i) press(40);
  EXPECT_EQ(session_.queue.size(), 64u);
  press(40);
  EXPECT_TRUE(session_.stale);
  EXPECT_TRUE(session_.queue.empty());

  release_file_line_keyboard(session_, 1);
  ASSERT_TRUE(bind());
  press(40);
  epoch_ = 5;
  EXPECT_TRUE(drain().empty());
  EXPECT_TRUE(session_.stale);
}

}  // namespace
}  // namespace vantrell
