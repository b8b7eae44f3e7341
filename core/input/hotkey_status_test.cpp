#include "core/input/hotkey_status.h"

#include <gtest/gtest.h>

#include "platform/hotkeys.h"

namespace vantrell {
namespace {

HotkeyTexts defaults() { return {"Ctrl+Oem3", "Ctrl+Shift+Oem3", "Alt+Oem3", "Win+Oem3", false}; }

TEST(HotkeyStatus, DefaultsRegisterFourAndEnableQuickPaste) {
  const auto entries = build_hotkey_status_list(defaults(), true);
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].message, "显示/隐藏剪贴板窗口 快捷键已注册为 Ctrl+`。");
  EXPECT_EQ(entries[2].status, HotkeyStatus::Registered);
  EXPECT_EQ(entries[3].message, "Win+V 打开剪贴板已关闭。");
  EXPECT_EQ(entries[3].status, HotkeyStatus::Disabled);
  EXPECT_EQ(collect_hotkey_registrations(entries),
            (std::vector<HotkeyRegistration>{{1, platform::kModControl, 192},
                                             {2, platform::kModControl | platform::kModShift, 192},
                                             {4, platform::kModWin | platform::kModNoRepeat, 192}}));
}

TEST(HotkeyStatus, DuplicatesDisabledAndNoListener) {
  HotkeyTexts texts = defaults();
  texts.clip_toggle = "win+v";
  texts.use_win_v = true;
  texts.super_menu = "ctrl+shift+GRAVE";
  texts.quick_paste = "Win+V";
  texts.favor_toggle = "nonsense+";
  auto entries = build_hotkey_status_list(texts, true);
  EXPECT_EQ(entries[0].hotkey, "Win+V");
  EXPECT_EQ(entries[0].status, HotkeyStatus::Registered);
  EXPECT_EQ(entries[1].message, "收藏面板 全局快捷键已禁用。");
  EXPECT_EQ(entries[2].message, "便捷粘贴快捷键 Win+V 与其他命令重复，未启用。");
  EXPECT_EQ(entries[3].message, "Win+V 打开剪贴板 快捷键 Win+V 与其他命令重复，未注册。");
  EXPECT_EQ(entries[3].status, HotkeyStatus::Failed);
  EXPECT_EQ(entries[4].status, HotkeyStatus::Registered);  // favourites was disabled, so no clash

  entries = build_hotkey_status_list(defaults(), false);
  EXPECT_EQ(entries[0].message, "显示/隐藏剪贴板窗口 快捷键 Ctrl+` 注册失败：监听器未初始化。");
  EXPECT_EQ(entries[2].status, HotkeyStatus::Registered);  // quick paste needs no listener
  EXPECT_TRUE(collect_hotkey_registrations(entries).empty());
}

TEST(HotkeyStatus, RegistrationResultsFoldIn) {
  auto entries = build_hotkey_status_list(defaults(), true);
  apply_registration_results(entries, {{1, 0}, {2, 1409}, {4, 5}});
  EXPECT_EQ(entries[0].status, HotkeyStatus::Registered);
  EXPECT_EQ(entries[1].message, "收藏面板 快捷键 Ctrl+Shift+` 已被其他程序占用，注册失败。");
  EXPECT_EQ(entries[4].message, "超级菜单 快捷键 Win+` 注册失败（Win32=5）。");

  entries = build_hotkey_status_list(defaults(), true);
  apply_registration_results(entries, {});
  EXPECT_EQ(entries[0].message, "显示/隐藏剪贴板窗口 快捷键 Ctrl+` 注册未确认：未收到注册结果。");
  EXPECT_EQ(entries[2].status, HotkeyStatus::Registered);
  EXPECT_EQ(entries[3].status, HotkeyStatus::Disabled);
}

TEST(HotkeyStatus, ChangedKeysCompareCanonicalTexts) {
  HotkeyTexts after = defaults();
  after.clip_toggle = "ctrl+backquote";
  EXPECT_TRUE(changed_hotkey_keys("trigger", defaults(), after).empty());
  after.super_menu = "Win+A";
  after.use_win_v = true;
  after.quick_paste = "";
  EXPECT_EQ(changed_hotkey_keys("hotkeys", defaults(), after),
            (std::vector<std::string>{"HotkeySuperMenu", "UseWinVShortcut"}));
  EXPECT_EQ(changed_hotkey_keys("quickPaste", defaults(), after), (std::vector<std::string>{"HotkeyQuickPaste"}));
  EXPECT_TRUE(changed_hotkey_keys("Hotkeys", defaults(), after).empty());
}

TEST(HotkeyStatus, NoticesPutNamedFailuresFirst) {
  HotkeyTexts texts = defaults();
  texts.super_menu = "CTRL+SHIFT+OEM3";
  const auto entries = build_hotkey_status_list(texts, true);
  const auto notices = hotkey_notices(entries, {"hotkeyfavortoggle"});
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(*notices[0].find("level"), json::Value("info"));
  EXPECT_EQ(*notices[0].find("fieldKey"), json::Value("HotkeyFavorToggle"));
  EXPECT_EQ(*notices[1].find("level"), json::Value("warning"));
  EXPECT_EQ(*notices[1].find("fieldKey"), json::Value("HotkeySuperMenu"));
  const auto both = hotkey_notices(entries, {"HotkeyClipToggle", "HotkeySuperMenu"});
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(*both[0].find("fieldKey"), json::Value("HotkeySuperMenu"));  // the failed one first
  EXPECT_TRUE(hotkey_notices(entries, {}).empty());
}

}  // namespace
}  // namespace vantrell
