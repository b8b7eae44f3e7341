// Files written by the earlier edition: read with the right values, saved
// back with everything they held that the program did not change.

#include <gtest/gtest.h>

#include <string>

#include "core/base/text.h"
#include "core/config/config_file.h"
#include "core/config/config_readers.h"
#include "core/config/config_test_fixture.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/records/clip_config.h"
#include "core/records/global_settings_records.h"

namespace vantrell {
namespace {

using testing::ConfigDesktopTest;

const std::string kBom = "\xEF\xBB\xBF";
const std::string kGlobal = "C:\\Data\\Configs\\GlobalConfig.json";
const std::string kClip = "C:\\Data\\Configs\\ClipConfig.json";
const std::string kUser = "C:\\Data\\Configs\\UserConfig.json";

class EarlierEditionFilesTest : public ConfigDesktopTest {
 protected:
  json::Value saved_value(const std::string& path) {
    std::string bytes = read(path);
    EXPECT_TRUE(bytes.starts_with(kBom)) << "the byte order mark stays";
    auto value = json::json_from_slice(std::string_view(bytes).substr(kBom.size()));
    EXPECT_TRUE(value) << bytes;
    return value ? *value : json::Value();
  }
  static std::string compact(const json::Value* v) { return v ? json::json_to_vec(*v) : "<absent>"; }
};

TEST_F(EarlierEditionFilesTest, GlobalConfigRoundTrip) {
  write(kGlobal, kBom + R"({
  "UiThemeMode": 2,
  "uiLanguage": "en",
  "WindowBackground": "#FF112233",
  "FontForeground": null,
  "WindowBackgroundImage": "C:\\bg.png",
  "WindowBackgroundBlend": 55,
  "LaunchAtStartup": false,
  "HotkeyClipToggle": "Ctrl+Q",
  "SomeUnknownKey": {"Nested": [1.50, "x"]},
  "RunAsAdministrator": true
})");

  auto loaded = read_config_record<GlobalAppConfig>(fs(), kGlobal);
  ASSERT_TRUE(loaded) << loaded.error().message;
  GlobalAppConfig expected;
  expected.ui_theme_mode = "Dark";
  expected.ui_language = "en";
  expected.window_background_color = "#FF112233";
  expected.font_foreground_color = "#FF000000";
  expected.window_background_image_path = "C:\\bg.png";
  expected.window_background_blend = 55;
  expected.launch_at_startup = false;
  expected.run_as_administrator = true;
  EXPECT_EQ(*loaded, expected);

  GlobalAppConfig changed = *loaded;
  changed.ui_theme_mode = "Light";
  ASSERT_TRUE(save_settings_file(io(), kGlobal, changed));
  EXPECT_EQ(read(kGlobal), kBom + R"({
  "UiThemeMode": 1,
  "uiLanguage": "en",
  "WindowBackgroundBlend": 55,
  "LaunchAtStartup": false,
  "HotkeyClipToggle": "Ctrl+Q",
  "SomeUnknownKey": {
    "Nested": [
      1.50,
      "x"
    ]
  },
  "RunAsAdministrator": true,
  "WindowBackgroundFrostedGlass": true,
  "WindowBackground": "#FF112233",
  "FontForeground": null,
  "WindowBackgroundImage": "C:\\bg.png"
})");

  auto reloaded = read_config_record<GlobalAppConfig>(fs(), kGlobal);
  ASSERT_TRUE(reloaded) << reloaded.error().message;
  EXPECT_EQ(*reloaded, changed);
}

TEST_F(EarlierEditionFilesTest, ClipConfigRoundTrip) {
  write(kClip, kBom + R"({
  "MaxItemSize": 150,
  "DismissBehavior": 1,
  "TextProcessExpresstion": "x",
  "ClipListCustomChrome": 2,
  "ClipListCustomHoverActions": "pin, delete",
  "ClipMonitorOn": false,
  "FutureKey": [1, 2.50]
})");

  auto loaded = read_config_record<ClipConfigDto>(fs(), kClip, default_clip_config());
  ASSERT_TRUE(loaded) << loaded.error().message;
  EXPECT_EQ(loaded->max_item_size, 150);
  EXPECT_EQ(loaded->dismiss_behavior, "EdgeHide");
  EXPECT_EQ(loaded->text_process_expression, "x");
  ASSERT_TRUE(loaded->clip_list_custom_appearance);
  EXPECT_EQ(loaded->clip_list_custom_appearance->chrome, "flush");
  EXPECT_EQ(loaded->clip_list_custom_appearance->hover_actions, (std::vector<std::string>{"pin", "delete"}));

  ClipConfigDto changed = *loaded;
  changed.max_item_size = 300;
  ASSERT_TRUE(save_settings_file(io(), kClip, changed));

  json::Value saved = saved_value(kClip);
  const json::Object& o = *saved.as_object();
  EXPECT_EQ(compact(o.find("MaxItemSize")), "300");
  EXPECT_EQ(compact(o.find("DismissBehavior")), "1");
  EXPECT_EQ(compact(o.find("TextProcessExpresstion")), R"("x")");
  EXPECT_EQ(compact(o.find("ClipListCustomChrome")), "2");
  EXPECT_EQ(compact(o.find("ClipListCustomHoverActions")), R"("pin, delete")");
  EXPECT_EQ(compact(o.find("FutureKey")), "[1,2.50]");
  // The first seven keys keep their places; ClipMonitorOn is gone.
  std::vector<std::string> first_keys;
  for (std::size_t i = 0; i < 6; ++i) first_keys.push_back(o.members()[i].key);
  EXPECT_EQ(first_keys, (std::vector<std::string>{"MaxItemSize", "DismissBehavior", "TextProcessExpresstion",
                                                  "ClipListCustomChrome", "ClipListCustomHoverActions", "FutureKey"}));
  for (const json::Member& m : o) {
    EXPECT_FALSE(text::equals_ascii_ci(m.key, "ClipMonitorOn"));
    EXPECT_FALSE(text::equals_ascii_ci(m.key, "clipListCustomAppearance"));
    EXPECT_FALSE(text::equals_ascii_ci(m.key, "textProcessExpression"));
    EXPECT_TRUE(m.key[0] >= 'A' && m.key[0] <= 'Z') << m.key << " is written in the file's style";
  }

  // Everything but the monitor switch, which that file never carries, reads back.
  auto reloaded = read_config_record<ClipConfigDto>(fs(), kClip, default_clip_config());
  ASSERT_TRUE(reloaded) << reloaded.error().message;
  EXPECT_TRUE(reloaded->clip_monitor_on);
  reloaded->clip_monitor_on = changed.clip_monitor_on;
  EXPECT_EQ(json::json_to_vec(clip_config_to_value(*reloaded)), json::json_to_vec(clip_config_to_value(changed)));
}

TEST_F(EarlierEditionFilesTest, UserSettingsKeepTheEarlierKeys) {
  write(kUser, kBom + R"({"SaveReOpenHistory": false, "ReOpenHistoryLimit": 50, "OldOnlyKey": "kept"})");
  auto loaded = read_config_record<UserSettings>(fs(), kUser);
  ASSERT_TRUE(loaded) << loaded.error().message;
  EXPECT_FALSE(loaded->save_re_open_history);
  EXPECT_EQ(loaded->re_open_history_limit, 50);
  UserSettings changed = *loaded;
  changed.re_open_menu_limit = 20;
  ASSERT_TRUE(save_settings_file(io(), kUser, changed));
  json::Value saved = saved_value(kUser);
  EXPECT_EQ(compact(saved.as_object()->find("OldOnlyKey")), R"("kept")");
  EXPECT_EQ(compact(saved.as_object()->find("ReOpenMenuLimit")), "20");
}

TEST_F(EarlierEditionFilesTest, BadInputKeepsThePreviousSettings) {
  // Each broken file gives its message; the caller keeps what it had, and
  // nothing on disk changes.
  struct Case {
    std::string content;
    std::string prefix;
  };
  const Case cases[] = {
      {"{\"UiThemeMode\": ", "配置 " + kGlobal + " JSON 无效，未使用默认值："},
      {R"({"WindowBackgroundBlend": "55"})", "配置 " + kGlobal + " 字段不兼容，未使用默认值："},
      {R"({"LaunchAtStartup": 1})", "配置 " + kGlobal + " 字段不兼容，未使用默认值："},
      {R"("just text")", "配置 " + kGlobal + " 字段不兼容，未使用默认值："},
      {R"({"UiThemeMode": 9})", "配置 UiThemeMode 枚举值不兼容，未使用默认值。"},
  };
  for (const Case& c : cases) {
    write(kGlobal, c.content);
    auto loaded = read_config_record<GlobalAppConfig>(fs(), kGlobal);
    ASSERT_FALSE(loaded) << c.content;
    EXPECT_TRUE(loaded.error().message.starts_with(c.prefix)) << loaded.error().message;
    EXPECT_EQ(read(kGlobal), c.content);
  }
  fs().failures().fail_next(platform::FsOp::Open, platform::kErrorSharingViolation);
  auto unreadable = read_config_record<GlobalAppConfig>(fs(), kGlobal);
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(unreadable.error().message,
            "读取配置 " + kGlobal + " 失败：" + platform::win32_error_text(platform::kErrorSharingViolation));
}

}  // namespace
}  // namespace vantrell
