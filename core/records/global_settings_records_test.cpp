#include "core/records/global_settings_records.h"

#include <gtest/gtest.h>

#include "core/json/json_reader.h"
#include "core/json/json_writer.h"

namespace vantrell {
namespace {

json::Value parse(std::string_view text) {
  auto v = json::json_from_slice(text);
  EXPECT_TRUE(v.has_value()) << text;
  return v ? *v : json::Value();
}

constexpr std::string_view kGlobal =
    R"({"UiThemeMode":"Dark","WindowBackgroundColor":"#FF112233","FontForegroundColor":"#FFEEEEEE",)"
    R"("WindowBackgroundImagePath":"","WindowBackgroundBlend":40,"WindowBackgroundFrostedGlass":false,)"
    R"("LaunchAtStartup":true,"RunAsAdministrator":false,"HotkeyQuickPaste":"Alt+Oem3")";

TEST(GlobalAppConfigRecord, LanguageKeysAliasesAndRequiredKeys) {
  auto plain = global_app_config_from_json(parse(std::string(kGlobal) + "}"));
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(plain->ui_language, "system");
  EXPECT_EQ(plain->ui_theme_mode, "Dark");
  EXPECT_EQ(plain->window_background_blend, 40);

  auto lower = global_app_config_from_json(parse(std::string(kGlobal) + R"(,"uiLanguage":"en"})"));
  ASSERT_TRUE(lower.has_value());
  EXPECT_EQ(lower->ui_language, "en");
  EXPECT_FALSE(
      global_app_config_from_json(parse(std::string(kGlobal) + R"(,"uiLanguage":"en","UiLanguage":"zh-CN"})")));

  auto old_names = global_app_config_from_json(
      parse(R"({"UiThemeMode":"Auto","WindowBackground":"#FF000001","FontForeground":"#FF000002",)"
            R"("WindowBackgroundImage":"C:\\a.png","WindowBackgroundBlend":1,"WindowBackgroundFrostedGlass":true,)"
            R"("LaunchAtStartup":false,"RunAsAdministrator":true})"));
  ASSERT_TRUE(old_names.has_value());
  EXPECT_EQ(old_names->window_background_color, "#FF000001");
  EXPECT_EQ(old_names->font_foreground_color, "#FF000002");
  EXPECT_EQ(old_names->window_background_image_path, "C:\\a.png");

  EXPECT_FALSE(global_app_config_from_json(parse("{}")));
  EXPECT_FALSE(global_app_config_from_json(parse("null")));
  // Exactly nine array elements: the language may not be left out in the middle.
  EXPECT_TRUE(global_app_config_from_json(parse(R"(["Auto","en","#1","#2","",70,true,true,false])")));
  EXPECT_FALSE(global_app_config_from_json(parse(R"(["Auto","en","#1","#2","",70,true,true])")));
}

TEST(GlobalSettingsRecords, KindsAreCheckedStrictly) {
  EXPECT_FALSE(user_settings_from_json(parse(R"({"SaveReOpenHistory":true,"ReOpenHistoryLimit":12.0})")));
  auto negative = user_settings_from_json(parse(R"({"SaveReOpenHistory":true,"ReOpenHistoryLimit":-5})"));
  ASSERT_TRUE(negative.has_value());
  EXPECT_EQ(negative->re_open_history_limit, -5);
  EXPECT_FALSE(user_settings_from_json(parse(R"({"ReOpenHistoryLimit":5})")));

  auto only_switch = user_settings_from_json(parse("[false]"));
  ASSERT_TRUE(only_switch.has_value());
  EXPECT_FALSE(only_switch->save_re_open_history);
  EXPECT_EQ(only_switch->re_open_history_limit, 200);
  EXPECT_EQ(only_switch->re_open_menu_limit, 10);
  EXPECT_FALSE(user_settings_from_json(parse("[]")));
  EXPECT_FALSE(user_settings_from_json(parse("[true,1,1,true,true,true]")));

  EXPECT_FALSE(file_menu_settings_from_json(parse(R"({"ShowHiddenFiles":1})")));
  auto hidden =
      file_menu_settings_from_json(parse(R"({"ShowHiddenFiles":true,"FileSearchPattern":"x","showtype":"dir"})"));
  ASSERT_TRUE(hidden.has_value());
  EXPECT_TRUE(hidden->show_hidden_files);
  EXPECT_EQ(hidden->file_search_parttern, "*");
  EXPECT_EQ(hidden->show_type, "dir_file");
  EXPECT_EQ(file_menu_settings_from_json(parse("{}")), FileMenuSettings{});
}

TEST(GlobalSettingsRecords, MenuSettingsNumbersAndOptionalKeys) {
  constexpr std::string_view kMenu =
      R"({"MenuFontSize":12,"MenuMaxWidth":1.2e2,"MaxSingleLoadCount":15,"ShowMenuLocation":"NA",)"
      R"("ShowSettingItem":true,"ShowAdderMenuItem":true,"ShowWindowMenuItem":true,"ExpandWindowMenu":true,)"
      R"("ShowBookMarksMenu":false,"Grouping":false,"QuickLoadSubmenu":false})";
  auto menu = menu_global_settings_from_json(parse(kMenu));
  ASSERT_TRUE(menu.has_value());
  EXPECT_EQ(menu->menu_font_size, 12.0);
  EXPECT_EQ(menu->menu_max_width, 120.0);
  EXPECT_FALSE(menu->show_window_thumbnail);
  EXPECT_FALSE(menu_global_settings_from_json(parse(R"({"MenuFontSize":12})")));

  EXPECT_EQ(json::json_to_vec(menu_global_settings_to_json(MenuGlobalSettings{})),
            R"({"MenuFontSize":12.0,"MenuMaxWidth":300.0,"MaxSingleLoadCount":15,"ShowMenuLocation":"NA",)"
            R"("ShowSettingItem":true,"ShowAdderMenuItem":true,"ShowWindowMenuItem":true,"ExpandWindowMenu":true,)"
            R"("ShowBookMarksMenu":false,"BookmarkBrowser":"","BookmarkProfile":"","BookmarkFilePath":"",)"
            R"("Grouping":false,"QuickLoadSubmenu":false,"ShowWindowThumbnail":false})");
  EXPECT_EQ(json::json_to_vec(global_app_config_to_json(GlobalAppConfig{})),
            R"({"UiThemeMode":"Auto","UiLanguage":"system","WindowBackgroundColor":"#FFFFFFFF",)"
            R"("FontForegroundColor":"#FF000000","WindowBackgroundImagePath":"","WindowBackgroundBlend":70,)"
            R"("WindowBackgroundFrostedGlass":true,"LaunchAtStartup":true,"RunAsAdministrator":false})");
}

}  // namespace
}  // namespace vantrell
