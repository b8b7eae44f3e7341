#include "core/surfaces/context_menu_keyboard_session.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

TEST(NormalizeMenuKey, MapsTheTableAndRefusesOtherChords) {
  struct Case {
    SessionKey key;
    const char* name;  // nullptr: no name
    bool navigation;
  };
  const Case cases[] = {
      {{67, false, true, false, false}, "ctrl-c", false}, {{80, false, true, false, false}, "ctrl-p", false},
      {{67, false, true, true, false}, nullptr, false},   {{67, false, false, false, false}, nullptr, false},
      {{9, false, false, true, false}, "tab", false},      {{13, false, false, true, false}, nullptr, false},
      {{38, true, false, false, false}, nullptr, false},  {{9, false, false, false, true}, nullptr, false},
      {{40, false, false, false, false}, "down", true},   {{35, false, false, false, false}, "end", true},
      {{13, false, false, false, false}, "enter", false}, {{46, false, false, false, false}, "delete", false},
      {{65, false, false, false, false}, nullptr, false}, {{13, false, true, false, false}, nullptr, false},
  };
  for (const Case& c : cases) {
    const auto got = normalize_menu_key(c.key);
    if (c.name == nullptr) {
      EXPECT_FALSE(got) << c.key.virtual_key;
    } else {
      ASSERT_TRUE(got) << c.key.virtual_key;
      EXPECT_EQ(got->name, c.name);
      EXPECT_EQ(got->navigation, c.navigation);
    }
  }
}

class ContextMenuSession : public ::testing::Test {
 protected:
  ContextMenuSession() {
    facts_.ready = true;
    facts_.popup_usable = true;
    facts_.popup_id = 5;
    facts_.popup_window = 50;
    facts_.clipboard_window = 10;
    facts_.foreground = 99;
    facts_.epoch = 3;
    arm_context_menu_keyboard(session_, 5, 99, 3);
  }
  bool begin(std::uint64_t instance = 5, std::uint64_t revision = 1) {
    return begin_context_menu_keyboard(session_, facts_, 5, 50, instance, revision);
  }
  bool press(std::uint32_t vk, bool repeat = false) {
    bool clear = false;
    return handle_context_menu_key(session_, facts_, SessionKey{vk}, true, repeat, clear);
  }
  bool release(std::uint32_t vk) {
    bool clear = false;
    return handle_context_menu_key(session_, facts_, SessionKey{vk}, false, false, clear);
  }

  ContextMenuKeyboardSession session_;
  ContextMenuFacts facts_;
};

TEST_F(ContextMenuSession, NavigationKeysRepeatOthersQueueOnlyThePress) {
  ASSERT_TRUE(begin());
  EXPECT_TRUE(press(40));
  EXPECT_TRUE(press(40, true));
  EXPECT_TRUE(press(40, true));
  EXPECT_TRUE(release(40));
  EXPECT_TRUE(press(13));
  EXPECT_TRUE(press(13, true));  // swallowed, not queued
  EXPECT_TRUE(release(13));
  EXPECT_FALSE(press(65));  // not the popup's key
  const auto events = drain_context_menu_keyboard(session_, facts_, 5);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].key, "down");
  EXPECT_EQ(events[2].key, "down");
  EXPECT_EQ(events[3].key, "enter");
  for (const auto& event : events) EXPECT_TRUE(context_menu_key_event_is_current(session_, facts_, event));
}

TEST_F(ContextMenuSession, RebindingByRevisionAndInstance) {
  ASSERT_TRUE(begin(5, 2));
  press(40);
  EXPECT_TRUE(begin(5, 2));  // same pair: nothing changes
  EXPECT_EQ(session_.queue.size(), 1u);
  EXPECT_FALSE(begin(5, 1));  // older revision
  EXPECT_FALSE(begin(4, 9));  // older instance
  EXPECT_EQ(session_.queue.size(), 1u);
  const std::uint64_t serial = session_.binding.serial;
  EXPECT_TRUE(begin(5, 3));  // newer: rebinds and drops the keys
  EXPECT_TRUE(session_.queue.empty());
  EXPECT_EQ(session_.binding.serial, serial + 1);
}

TEST_F(ContextMenuSession, AResetExpiresUntilTheNextPopupSession) {
  ASSERT_TRUE(begin());
  reset_context_menu_keyboard_queue(session_);
  EXPECT_EQ(session_.arm_state, ContextMenuArmState::Expired);
  EXPECT_FALSE(begin(5, 9));
  arm_context_menu_keyboard(session_, 5, 99, 3);
  EXPECT_TRUE(begin());
}

TEST_F(ContextMenuSession, SixtyFifthEventExpiresTheSession) {
  ASSERT_TRUE(begin());
  for (int i = 0; i < 64; ++i) press(38, i > 0);
  EXPECT_EQ(session_.queue.size(), 64u);
  press(38, true);
  EXPECT_TRUE(session_.queue.empty());
  EXPECT_EQ(session_.arm_state, ContextMenuArmState::Expired);
}

TEST_F(ContextMenuSession, ForegroundOrEpochChangeStopsDeliveryAtTheNextEvent) {
  ASSERT_TRUE(begin());
  press(40);
  const auto event = session_.queue.front();
  facts_.epoch = 4;  // the system reported a foreground change
  EXPECT_FALSE(context_menu_key_event_is_current(session_, facts_, event));
  EXPECT_FALSE(press(40));  // the key passes on
  EXPECT_FALSE(session_.active);
  EXPECT_TRUE(drain_context_menu_keyboard(session_, facts_, 5).empty());
}

TEST_F(ContextMenuSession, DrainWithAnotherSessionKeepsTheQueue) {
  ASSERT_TRUE(begin());
  press(40);
  EXPECT_TRUE(drain_context_menu_keyboard(session_, facts_, 6).empty());
  EXPECT_EQ(session_.queue.size(), 1u);
  end_context_menu_keyboard(session_, 6);
  EXPECT_TRUE(session_.active);
  end_context_menu_keyboard(session_, 5);
  EXPECT_FALSE(session_.active);
}

TEST_F(ContextMenuSession, BeginRefusesAPopupOfAnotherWindowOrNotReady) {
  EXPECT_FALSE(begin_context_menu_keyboard(session_, facts_, 5, 51, 5, 1));
  EXPECT_EQ(session_.arm_state, ContextMenuArmState::Fresh);
  facts_.ready = false;
  EXPECT_FALSE(begin());
  EXPECT_EQ(session_.arm_state, ContextMenuArmState::Expired);
}

TEST_F(ContextMenuSession, EscapeReleaseClearsTheMarkEvenOnceItIsSet) {
  ASSERT_TRUE(begin());
  EXPECT_TRUE(press(27));
  facts_.escape_mark = true;  // the popup acted on Escape
  bool clear = false;
  EXPECT_TRUE(handle_context_menu_key(session_, facts_, SessionKey{27}, false, false, clear));
  EXPECT_TRUE(clear);
}

}  // namespace
}  // namespace vantrell
