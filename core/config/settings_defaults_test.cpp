#include "core/config/settings_defaults.h"

#include <gtest/gtest.h>

#include "core/config/ui_language.h"
#include "core/json/json_writer.h"

namespace vantrell {
namespace {

TEST(SettingsDefaults, DefaultRecordsAsJson) {
  EXPECT_EQ(json::json_to_vec(global_app_config_to_json(default_global_app_config())),
            R"({"UiThemeMode":"Auto","UiLanguage":"system","WindowBackgroundColor":"#FFFFFFFF",)"
            R"("FontForegroundColor":"#FF000000","WindowBackgroundImagePath":"","WindowBackgroundBlend":70,)"
            R"("WindowBackgroundFrostedGlass":true,"LaunchAtStartup":true,"RunAsAdministrator":false})");
  EXPECT_EQ(json::json_to_vec(file_menu_settings_to_json(default_file_menu_settings())),
            R"({"PreferInternalBrowser":false,"ExpandOpenedFolder":true,"Files":"","FileSortType":"NA",)"
            R"("ShowType":"dir_file","ShowExtension":true,"FileSearchParttern":"*","ShowHiddenFiles":false,)"
            R"("SplitDirAndFile":true,"TopEdgeLine":false,"TopEdgeLineDelay":200})");
  PanelSettings panel = default_panel_settings();
  EXPECT_EQ(panel.window_background, default_white_color());
  EXPECT_EQ(panel.button_background, default_white_color());
  EXPECT_EQ(panel.font_color, default_black_color());
  EXPECT_EQ(panel.default_click_action, default_panel_click_action());
  EXPECT_EQ(panel.big_icon_width, 60.0);
  EXPECT_EQ(panel.only_icon_size, 30.0);
}

TEST(SettingsDefaults, ReopenLimits) {
  struct Case {
    int history, menu, want_history, want_menu;
  };
  const Case cases[] = {{5000, 10, 2000, 10}, {0, 0, 1, 1}, {30, 500, 30, 30}, {2000, 500, 2000, 100},
                        {200, -3, 200, 1},   {-7, 5, 1, 1}};
  for (const Case& c : cases) {
    UserSettings s;
    s.re_open_history_limit = c.history;
    s.re_open_menu_limit = c.menu;
    normalize_reopen_limits(s);
    EXPECT_EQ(s.re_open_history_limit, c.want_history) << c.history << "/" << c.menu;
    EXPECT_EQ(s.re_open_menu_limit, c.want_menu) << c.history << "/" << c.menu;
  }
}

TEST(SettingsDefaults, GlobalSettingsIntoTheHistoryView) {
  GlobalAppConfig global;
  global.ui_theme_mode = "Dark";
  global.ui_language = "  EN-US ";
  global.window_background_color = "";
  global.window_background_image_path = "";
  global.window_background_blend = 30;
  global.run_as_administrator = true;
  global.launch_at_startup = false;
  ClipConfigDto view;
  view.window_background_image = "C:\\old.png";
  apply_global_app_config(view, global);
  EXPECT_EQ(view.ui_theme_mode, "dark");
  EXPECT_EQ(view.ui_language, "en");
  EXPECT_EQ(view.window_background, "");
  EXPECT_EQ(view.font_foreground, "#FF000000");
  EXPECT_FALSE(view.window_background_image);
  EXPECT_EQ(view.window_background_blend, 30);
  EXPECT_TRUE(view.run_as_administrator);

  global.ui_language = "zh-TW";
  global.window_background_image_path = "C:\\bg.png";
  apply_global_app_config(view, global);
  EXPECT_EQ(view.ui_language, "system");
  EXPECT_EQ(view.window_background_image, "C:\\bg.png");
}

TEST(UiLanguage, Names) {
  EXPECT_EQ(parse_ui_language(" ZH-CN "), UiLanguage::Chinese);
  EXPECT_EQ(parse_ui_language("Chinese"), UiLanguage::Chinese);
  EXPECT_EQ(parse_ui_language("EN-us"), UiLanguage::English);
  for (const char* other : {"zh-tw", "en-gb", "system", "auto", "0", ""}) {
    EXPECT_EQ(parse_ui_language(other), UiLanguage::System) << other;
  }
}

}  // namespace
}  // namespace vantrell
