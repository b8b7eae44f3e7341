#include "core/config/extra_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "platform/system_facts.h"

namespace vantrell {
namespace {

json::Value parse(std::string_view text) {
  auto v = json::json_from_slice(text);
  EXPECT_TRUE(v.has_value()) << text;
  return v ? *v : json::Value();
}

std::string compact(const json::Value& v) { return json::json_to_vec(v); }

const json::Value& field_named(const json::Array& page, std::string_view key) {
  for (const json::Value& field : page) {
    if (*field.find("key")->as_string() == key) return field;
  }
  ADD_FAILURE() << "no field " << key;
  static const json::Value none;
  return none;
}

std::vector<std::string> choice_keys(const json::Value& field) {
  std::vector<std::string> keys;
  for (const json::Value& item : *field.find("selectionItems")->as_array())
    keys.push_back(*item.find("key")->as_string());
  return keys;
}

TEST(ExtraSettingsPages, FieldShapeAndKeyOrder) {
  const json::Array page = appearance_settings_fields(GlobalAppConfig{}, UiLanguage::English);
  ASSERT_EQ(page.size(), 7u);
  EXPECT_EQ(compact(page[4]),
            R"({"key":"WindowBackgroundBlend","label":"Background blend","description":"With a background image: 0 )"
            R"(favors the theme color; 100 favors the image.","group":"Appearance","inputType":"number","order":5,)"
            R"("min":0.0,"max":100.0,"step":1.0,"selectionItems":null,"value":70,"messages":[],)"
            R"("formEditor":"slider","stretchControl":true})");
  EXPECT_EQ(compact(page[5]),
            R"({"key":"WindowBackgroundFrostedGlass","label":"Frosted glass background","description":"With a )"
            R"(background image, blur the window surface. Turn off for simple translucent blending, better )"
            R"(performance and cleaner edges.","group":"Appearance","inputType":"boolean","order":6,"min":null,)"
            R"("max":null,"step":null,"selectionItems":null,"value":true,"messages":[]})");
  EXPECT_EQ(*page[1].find("formEditor")->as_string(), "color");
  EXPECT_FALSE(page[1].as_object()->contains("stretchControl"));

  const json::Array chinese = appearance_settings_fields(GlobalAppConfig{}, UiLanguage::Chinese);
  EXPECT_EQ(*chinese[0].find("label")->as_string(), "界面主题");
  EXPECT_EQ(*chinese[0].find("group")->as_string(), "外观");
  EXPECT_EQ(*page[0].find("label")->as_string(), "Interface theme");

  for (const auto& fields :
       {page, startup_settings_fields({}, UiLanguage::English), panel_settings_fields({}, UiLanguage::English),
        reopen_settings_fields({}, UiLanguage::English), super_menu_settings_fields({}, UiLanguage::English),
        file_menu_settings_fields({}, UiLanguage::English)}) {
    for (const json::Value& field : fields) {
      EXPECT_EQ(compact(*field.find("messages")), "[]");
      if (*field.find("inputType")->as_string() != "number") {
        EXPECT_TRUE(field.find("min")->is_null());
      }
    }
  }
  EXPECT_EQ(startup_settings_fields({}, UiLanguage::English).size(), 2u);
  EXPECT_EQ(panel_settings_fields({}, UiLanguage::English).size(), 4u);
  EXPECT_EQ(reopen_settings_fields({}, UiLanguage::English).size(), 4u);
  EXPECT_EQ(super_menu_settings_fields({}, UiLanguage::English).size(), 14u);
  EXPECT_EQ(file_menu_settings_fields({}, UiLanguage::English).size(), 11u);
}

TEST(ExtraSettingsPages, EnumValuesAndChoicesAreLowerCased) {
  GlobalAppConfig global;
  global.ui_theme_mode = "Custom";
  global.ui_language = "  EN-us ";
  const json::Array appearance = appearance_settings_fields(global, UiLanguage::Chinese);
  const json::Value& theme = appearance[0];
  EXPECT_EQ(*theme.find("value")->as_string(), "custom");
  EXPECT_EQ(choice_keys(theme), (std::vector<std::string>{"auto", "light", "dark", "custom"}));
  EXPECT_EQ(*(*theme.find("selectionItems")->as_array())[3].find("des")->as_string(),
            "使用「背景色」「前景色」推导 Web 与宿主界面主题。");
  const json::Value& language = appearance[6];
  EXPECT_EQ(*language.find("value")->as_string(), "en");
  EXPECT_EQ(choice_keys(language), (std::vector<std::string>{"system", "zh-CN", "en"}));
  global.ui_language = "fr-FR";
  EXPECT_EQ(*appearance_settings_fields(global, UiLanguage::English)[6].find("value")->as_string(), "system");

  PanelSettings panel;
  panel.folder_default_click_action = "Paste";
  const json::Array panel_page = panel_settings_fields(panel, UiLanguage::English);
  EXPECT_EQ(*panel_page[1].find("value")->as_string(), "paste");
  EXPECT_EQ(choice_keys(panel_page[1]), (std::vector<std::string>{"open", "copy", "paste"}));
  EXPECT_EQ(*panel_page[0].find("value")->as_string(), "mouserightbottom");

  const json::Array menu = super_menu_settings_fields(MenuGlobalSettings{}, UiLanguage::English);
  const json::Value& browser = field_named(menu, "BookmarkBrowser");
  EXPECT_EQ(*browser.find("value")->as_string(), "");
  EXPECT_EQ(choice_keys(browser).front(), "");
  EXPECT_EQ(*(*browser.find("selectionItems")->as_array())[0].find("name")->as_string(), "Automatic (first found)");

  FileMenuSettings files;
  files.file_sort_type = "createTime";
  EXPECT_EQ(
      *field_named(file_menu_settings_fields(files, UiLanguage::English), "FileSortType").find("value")->as_string(),
      "createtime");
}

TEST(ExtraSettingsPages, SuperMenuOrderAndNumbers) {
  MenuGlobalSettings settings;
  settings.menu_max_width = std::numeric_limits<double>::infinity();
  const json::Array menu = super_menu_settings_fields(settings, UiLanguage::English);
  std::vector<std::int64_t> orders;
  for (const json::Value& field : menu) orders.push_back(*field.find("order")->as_i64());
  EXPECT_EQ(orders, (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 10, 11, 12}));
  EXPECT_EQ(compact(*menu[0].find("value")), "12.0");
  EXPECT_TRUE(menu[1].find("value")->is_null());
  EXPECT_EQ(compact(*menu[2].find("value")), "15");
  EXPECT_EQ(compact(*menu[2].find("step")), "5.0");
}

TEST(ExtraSettingsPages, ReopenMenuLimitMaximumFollowsTheHistoryLimit) {
  for (auto [history, maximum] : {std::pair{50, "50.0"}, {500, "100.0"}, {0, "1.0"}, {1, "1.0"}, {2, "2.0"}}) {
    UserSettings settings;
    settings.re_open_history_limit = history;
    EXPECT_EQ(compact(*reopen_settings_fields(settings, UiLanguage::English)[2].find("max")), maximum) << history;
  }
}

TEST(ExtraSettingsPages, EffectiveLanguage) {
  EXPECT_EQ(effective_ui_language(UiLanguage::English, platform::kLangChineseSimplified), UiLanguage::English);
  EXPECT_EQ(effective_ui_language(UiLanguage::Chinese, platform::kLangEnglishUs), UiLanguage::Chinese);
  EXPECT_EQ(effective_ui_language(UiLanguage::System, 0x0404), UiLanguage::Chinese);  // Chinese (Taiwan)
  EXPECT_EQ(effective_ui_language(UiLanguage::System, platform::kLangEnglishUs), UiLanguage::English);
}

TEST(ExtraSettingsApply, ThemeTurnsCustomWhenAColourChanges) {
  struct Case {
    const char* values;
    const char* theme;
    const char* background;
  };
  const Case cases[] = {
      {R"({"WindowBackgroundColor":"#FF101010"})", "Custom", "#FF101010"},
      {R"({"WindowBackgroundColor":"#FFFFFFFF","FontForegroundColor":"#FF000000","UiThemeMode":"dark"})", "dark",
       "#FFFFFFFF"},
      {R"({"UiThemeMode":"light","FontForeground":"#FF111111"})", "Custom", "#FFFFFFFF"},
      {R"({"WindowBackgroundColor":"#ffffffff"})", "Custom", "#ffffffff"},
      {R"({"WindowBackground":"#FF000001","WindowBackgroundColor":"#FF000002"})", "Custom", "#FF000001"},
      {R"({"WindowBackground":5,"WindowBackgroundColor":"#FF000002"})", "Custom", "#FF000002"},
      {"null", "Auto", "#FFFFFFFF"},
  };
  for (const Case& c : cases) {
    GlobalAppConfig config;
    apply_global_settings_update(config, parse(c.values));
    EXPECT_EQ(config.ui_theme_mode, c.theme) << c.values;
    EXPECT_EQ(config.window_background_color, c.background) << c.values;
  }
}

TEST(ExtraSettingsApply, GlobalLanguageBlendAndSwitches) {
  GlobalAppConfig config;
  apply_global_settings_update(config, parse(R"({"UiLanguage":3,"uiLanguage":"English","LaunchAtStartup":false,)"
                                             R"("WindowBackgroundImage":"C:\\bg.png"})"));
  EXPECT_EQ(config.ui_language, "en");
  EXPECT_FALSE(config.launch_at_startup);
  EXPECT_EQ(config.window_background_image_path, "C:\\bg.png");
  apply_global_settings_update(config, parse(R"({"UiLanguage":"zh","uiLanguage":"en"})"));
  EXPECT_EQ(config.ui_language, "zh-CN");

  struct Case {
    const char* value;
    std::int32_t blend;
  };
  for (const Case& c : {Case{"150", 100}, Case{"-5", 0}, Case{"50.5", 70}, Case{"\"40\"", 70}, Case{"5e1", 70},
                        Case{"99999999999", 100}}) {
    GlobalAppConfig blend;
    apply_global_settings_update(blend, parse(std::string(R"({"WindowBackgroundBlend":)") + c.value + "}"));
    EXPECT_EQ(blend.window_background_blend, c.blend) << c.value;
  }
}

TEST(ExtraSettingsApply, ReopenLimitsAreAlwaysNormalised) {
  struct Case {
    std::int32_t stored_history;
    std::int32_t stored_menu;
    const char* values;
    std::int32_t history;
    std::int32_t menu;
  };
  const Case cases[] = {
      {200, 10, R"({"ReOpenHistoryLimit":5})", 5, 5},
      {200, 10, R"({"ReOpenMenuLimit":0})", 200, 1},
      {2000, 300, "null", 2000, 100},
      {200, 10, R"({"ReOpenHistoryLimit":0,"ReOpenMenuLimit":500})", 1, 1},
      {200, 10, R"({"ReOpenHistoryLimit":9000})", 2000, 10},
      {200, 10, R"({"ReOpenHistoryLimit":20.0})", 200, 10},
  };
  for (const Case& c : cases) {
    UserSettings settings;
    settings.re_open_history_limit = c.stored_history;
    settings.re_open_menu_limit = c.stored_menu;
    apply_reopen_settings_update(settings, parse(c.values));
    EXPECT_EQ(settings.re_open_history_limit, c.history) << c.values;
    EXPECT_EQ(settings.re_open_menu_limit, c.menu) << c.values;
  }
  for (const char* show : {R"({"ReOpenShowMenu":false})", R"({"ReOpenShowMenu":true})"}) {
    UserSettings settings;
    apply_reopen_settings_update(settings, parse(show));
    EXPECT_TRUE(settings.re_open_legacy_preference_migrated) << show;
  }
  UserSettings untouched;
  apply_reopen_settings_update(untouched, parse(R"({"ReOpenShowMenu":"true","SaveReOpenHistory":false})"));
  EXPECT_FALSE(untouched.re_open_legacy_preference_migrated);
  EXPECT_FALSE(untouched.save_re_open_history);
}

TEST(ExtraSettingsApply, SuperMenuBrowsersAndClamps) {
  MenuGlobalSettings settings;
  settings.bookmark_browser = "chrome";
  settings.bookmark_profile = "Profile 1";
  apply_menu_global_settings_update(settings, parse(R"({"BookmarkBrowser":"Chrome"})"));
  EXPECT_EQ(settings.bookmark_browser, "chrome");
  EXPECT_EQ(settings.bookmark_profile, "Profile 1");
  apply_menu_global_settings_update(settings, parse(R"({"BookmarkBrowser":"chrome"})"));
  EXPECT_EQ(settings.bookmark_profile, "Profile 1");
  apply_menu_global_settings_update(settings, parse(R"({"BookmarkBrowser":"brave"})"));
  EXPECT_EQ(settings.bookmark_browser, "brave");
  EXPECT_EQ(settings.bookmark_profile, "");
  apply_menu_global_settings_update(
      settings, parse(R"({"BookmarkBrowser":"","BookmarkProfile":"  Default ","BookmarkFilePath":" x "})"));
  EXPECT_EQ(settings.bookmark_browser, "");
  EXPECT_EQ(settings.bookmark_profile, "Default");
  EXPECT_EQ(settings.bookmark_file_path, "x");

  apply_menu_global_settings_update(settings,
                                    parse(R"({"MenuFontSize":40,"MenuMaxWidth":100,"MaxSingleLoadCount":3})"));
  EXPECT_EQ(settings.menu_font_size, 30.0);
  EXPECT_EQ(settings.menu_max_width, 300.0);
  EXPECT_EQ(settings.max_single_load_count, 5);
  apply_menu_global_settings_update(settings,
                                    parse(R"({"MenuFontSize":12.5,"MaxSingleLoadCount":51,"Grouping":true})"));
  EXPECT_EQ(settings.menu_font_size, 12.5);
  EXPECT_EQ(settings.max_single_load_count, 50);
  EXPECT_TRUE(settings.grouping);
  apply_menu_global_settings_update(settings, parse(R"({"MenuFontSize":1e999,"MaxSingleLoadCount":20.0})"));
  EXPECT_EQ(settings.menu_font_size, 12.5);
  EXPECT_EQ(settings.max_single_load_count, 50);
}

TEST(ExtraSettingsApply, FileMenuDelayRounding) {
  struct Case {
    const char* value;
    std::int32_t delay;
  };
  for (const Case& c : {Case{"249.5", 250}, Case{"-10", 0}, Case{"1200", 1000}, Case{"1e12", 1000}, Case{"-0.5", 0},
                        Case{"\"300\"", 200}}) {
    FileMenuSettings settings;
    apply_file_menu_settings_update(settings, parse(std::string(R"({"TopEdgeLineDelay":)") + c.value + "}"));
    EXPECT_EQ(settings.top_edge_line_delay, c.delay) << c.value;
  }
  FileMenuSettings settings;
  apply_file_menu_settings_update(settings,
                                  parse(R"({"FileSortType":"createtime","ShowHiddenFiles":true,"Files":"C:\\a"})"));
  EXPECT_EQ(settings.file_sort_type, "createtime");
  EXPECT_TRUE(settings.show_hidden_files);
  EXPECT_EQ(settings.files, "C:\\a");
}

TEST(ExtraSettingsApply, PanelPositionsAndClickActions) {
  PanelSettings settings;
  apply_panel_settings_update(settings,
                              parse(R"({"ShowWindowLocation1":"centerscreen","FolderDefaultClickAction":" PASTE ",)"
                                    R"("FileDefaultClickAction":"open","PanelStyle":"panelstyle3"})"));
  EXPECT_EQ(settings.show_window_location1, "centerscreen");
  EXPECT_EQ(settings.show_window_location2, "centerscreen");
  EXPECT_EQ(settings.folder_default_click_action, "Paste");
  EXPECT_EQ(settings.file_default_click_action, "Open");
  EXPECT_EQ(settings.panel_style, "panelstyle3");
  EXPECT_EQ(parse_default_click_action("Copy"), "Copy");
  EXPECT_EQ(parse_default_click_action("launch"), "Open");
  EXPECT_EQ(parse_default_click_action(""), "Open");

  settings.show_window_location2 = "NA";
  EXPECT_TRUE(sync_panel_window_locations(settings));
  EXPECT_EQ(settings.show_window_location2, "centerscreen");
  EXPECT_FALSE(sync_panel_window_locations(settings));
}

}  // namespace
}  // namespace vantrell
