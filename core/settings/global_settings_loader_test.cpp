#include "core/settings/global_settings_loader.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/json/json_reader.h"
#include "core/settings/settings_test_support.h"

namespace vantrell {
namespace {

using testing::kConfigFolder;

constexpr std::string_view kGlobalRest =
    R"("WindowBackgroundColor":"#FF112233","FontForegroundColor":"#FFEEEEEE","WindowBackgroundImagePath":"",)"
    R"("WindowBackgroundBlend":40,"WindowBackgroundFrostedGlass":false,"LaunchAtStartup":true,"RunAsAdministrator":false)";

std::string global_with(std::string_view members) { return std::string("{").append(members).append(",").append(kGlobalRest).append("}"); }

class GlobalSettingsLoaderTest : public testing::SettingsFolderTest {};

TEST_F(GlobalSettingsLoaderTest, EmptyFolderGivesTheDefaultsAndWritesNothing) {
  auto bundle = load_global_settings(io(), kConfigFolder);
  ASSERT_TRUE(bundle) << bundle.error().message;
  EXPECT_EQ(bundle->global, GlobalAppConfig{});
  EXPECT_EQ(bundle->panel, PanelSettings{});
  EXPECT_EQ(bundle->menu, MenuGlobalSettings{});
  EXPECT_EQ(bundle->file_menu, FileMenuSettings{});
  EXPECT_EQ(bundle->user, UserSettings{});
  EXPECT_EQ(bundle->favor, FavorSettings{});
  EXPECT_EQ(bundle->favor_menu, FavorMenuData{});
  EXPECT_EQ(bundle->menu.menu_font_size, 12.0);
  EXPECT_EQ(bundle->user.re_open_history_limit, 200);
  EXPECT_TRUE(files().empty());
}

struct LoadCase {
  std::string name;
  std::map<std::string, std::string> files;
  std::function<void(const GlobalSettingsBundle&)> check;
};

TEST_F(GlobalSettingsLoaderTest, ValuesAreCompletedAndNormalised) {
  const std::vector<LoadCase> cases = {
      {"theme by name in lower case",
       {{"GlobalConfig.json", global_with(R"("UiThemeMode":"dark")")}},
       [](const auto& b) { EXPECT_EQ(b.global.ui_theme_mode, "Dark"); }},
      {"theme by number", {{"GlobalConfig.json", global_with(R"("UiThemeMode":2)")}},
       [](const auto& b) { EXPECT_EQ(b.global.ui_theme_mode, "Dark"); }},
      {"theme by number as text", {{"GlobalConfig.json", global_with(R"("UiThemeMode":"2")")}},
       [](const auto& b) { EXPECT_EQ(b.global.ui_theme_mode, "Dark"); }},
      {"null theme", {{"GlobalConfig.json", global_with(R"("UiThemeMode":null)")}},
       [](const auto& b) { EXPECT_EQ(b.global.ui_theme_mode, "Auto"); }},
      {"no language key", {{"GlobalConfig.json", global_with(R"("UiThemeMode":"Light")")}},
       [](const auto& b) { EXPECT_EQ(b.global.ui_language, "system"); }},
      {"old colour name alone",
       {{"GlobalConfig.json", R"({"UiThemeMode":"Auto","WindowBackground":"#FF010203"})"}},
       [](const auto& b) {
         EXPECT_EQ(b.global.window_background_color, "#FF010203");
         EXPECT_EQ(b.global.font_foreground_color, "#FF000000");
       }},
      {"old and new colour names: the old one wins",
       {{"GlobalConfig.json", R"({"WindowBackgroundColor":"#FF0000AA","WindowBackground":"#FF0000BB"})"}},
       [](const auto& b) { EXPECT_EQ(b.global.window_background_color, "#FF0000BB"); }},
      {"keys of other records are ignored",
       {{"GlobalConfig.json", R"({"HotkeyQuickPaste":"Alt+Oem3","Unknown":[1,{"a":null}],"RunAsAdministrator":true})"}},
       [](const auto& b) { EXPECT_TRUE(b.global.run_as_administrator); }},
      {"reopen limits above their ranges",
       {{"UserConfig.json", R"({"SaveReOpenHistory":true,"ReOpenHistoryLimit":5000,"ReOpenMenuLimit":300})"}},
       [](const auto& b) {
         EXPECT_EQ(b.user.re_open_history_limit, 2000);
         EXPECT_EQ(b.user.re_open_menu_limit, 100);
       }},
      {"reopen limits of zero",
       {{"UserConfig.json", R"({"SaveReOpenHistory":true,"ReOpenHistoryLimit":0,"ReOpenMenuLimit":0})"}},
       [](const auto& b) {
         EXPECT_EQ(b.user.re_open_history_limit, 1);
         EXPECT_EQ(b.user.re_open_menu_limit, 1);
       }},
      {"menu limit above the history limit",
       {{"UserConfig.json", R"({"saveReopenHistory":false,"ReOpenHistoryLimit":50,"ReOpenMenuLimit":80})"}},
       [](const auto& b) {
         EXPECT_FALSE(b.user.save_re_open_history);
         EXPECT_EQ(b.user.re_open_history_limit, 50);
         EXPECT_EQ(b.user.re_open_menu_limit, 50);
       }},
      {"menu position by number and by lower-case name",
       {{"GlobalMenuConfig.json", R"({"ShowMenuLocation":4,"MenuFontSize":13})"}},
       [](const auto& b) {
         EXPECT_EQ(b.menu.show_menu_location, "LeftCenter");
         EXPECT_EQ(b.menu.menu_font_size, 13.0);
         EXPECT_EQ(b.menu.menu_max_width, 300.0);
       }},
      {"menu position na", {{"GlobalMenuConfig.json", R"({"ShowMenuLocation":"na"})"}},
       [](const auto& b) { EXPECT_EQ(b.menu.show_menu_location, "NA"); }},
      {"file menu enumerations and a null text",
       {{"FileMenuConfig.json", R"({"FileSortType":"NAME","Files":null,"KorvCustomPathsVersion":1})"}},
       [](const auto& b) {
         EXPECT_EQ(b.file_menu.file_sort_type, "name");
         EXPECT_EQ(b.file_menu.files, "");
         EXPECT_EQ(b.file_menu.show_type, "dir_file");
       }},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [name, bytes] : files()) ASSERT_TRUE(fs().delete_file(testing::SettingsFolderTest::path_of(name)));
    for (const auto& [name, bytes] : c.files) write(name, bytes);
    const auto before = files();
    auto bundle = load_global_settings(io(), kConfigFolder);
    ASSERT_TRUE(bundle) << bundle.error().message;
    c.check(*bundle);
    EXPECT_EQ(files(), before);  // nothing written back, the clamped limits included
  }
}

struct RefusedCase {
  std::string name;
  std::string file;
  std::string bytes;
  std::string message;  // exact, or the start when `prefix_only`
  bool prefix_only = false;
};

TEST_F(GlobalSettingsLoaderTest, RefusedFilesStopTheLoadAndStayUnchanged) {
  const std::string global = testing::SettingsFolderTest::path_of("GlobalConfig.json");
  const std::string incompatible = "配置 " + global + " 字段不兼容，未使用默认值：";
  const std::vector<RefusedCase> cases = {
      {"theme that names no theme", "GlobalConfig.json", global_with(R"("UiThemeMode":"Purple")"),
       "配置 UiThemeMode 枚举值不兼容，未使用默认值。"},
      {"null language", "GlobalConfig.json", global_with(R"("UiThemeMode":"Auto","UiLanguage":null)"), incompatible,
       true},
      {"language as a number", "GlobalConfig.json", global_with(R"("UiThemeMode":"Auto","UiLanguage":1)"),
       incompatible, true},
      {"one setting under two spellings", "GlobalConfig.json", R"({"uithememode":"Dark","UiThemeMode":"Dark"})",
       "配置字段 UiThemeMode 有重复新旧/大小写名称。"},
      {"top level an empty array", "GlobalConfig.json", "[]", incompatible, true},
      {"top level a number", "GlobalConfig.json", "5", incompatible, true},
      {"top level null", "GlobalConfig.json", "null", incompatible, true},
      {"zero-byte file", "GlobalConfig.json", "", "配置 " + global + " JSON 无效，未使用默认值：", true},
      {"integer written with a fraction", "UserConfig.json", R"({"ReOpenHistoryLimit":12.0})",
       "配置 " + testing::SettingsFolderTest::path_of("UserConfig.json") + " 字段不兼容，未使用默认值：", true},
      {"menu position that is no position", "GlobalMenuConfig.json", R"({"ShowMenuLocation":"Nowhere"})",
       "配置 ShowMenuLocation 窗口位置不兼容。"},
      {"menu position of the wrong type", "GlobalMenuConfig.json", R"({"ShowMenuLocation":true})",
       "配置 ShowMenuLocation 窗口位置类型不兼容。"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [name, bytes] : files()) ASSERT_TRUE(fs().delete_file(testing::SettingsFolderTest::path_of(name)));
    write(c.file, c.bytes);
    // A broken file later in the order: had it been read, its message would
    // be the result.
    write("user_favorMenu.json", "{");
    const auto before = files();
    auto bundle = load_global_settings(io(), kConfigFolder);
    ASSERT_FALSE(bundle);
    if (c.prefix_only) {
      EXPECT_TRUE(bundle.error().message.starts_with(c.message)) << bundle.error().message;
      EXPECT_GT(bundle.error().message.size(), c.message.size()) << "the reader's description follows";
    } else {
      EXPECT_EQ(bundle.error().message, c.message);
    }
    EXPECT_EQ(files(), before);
  }
}

TEST_F(GlobalSettingsLoaderTest, ABrokenFileMenuConfigLeavesTheFileMenuOnDefaults) {
  for (const std::string& bytes : std::vector<std::string>{R"({"ShowHiddenFiles":1,"ShowType":"dir"})", R"({"ShowType":3})"}) {
    for (const auto& [name, stored] : files()) ASSERT_TRUE(fs().delete_file(testing::SettingsFolderTest::path_of(name)));
    write("FileMenuConfig.json", bytes);
    auto bundle = load_global_settings(io(), kConfigFolder);
    ASSERT_TRUE(bundle) << bundle.error().message;
    EXPECT_EQ(bundle->file_menu, FileMenuSettings{});
    EXPECT_EQ(read("FileMenuConfig.json"), bytes);
  }
}

TEST_F(GlobalSettingsLoaderTest, MissingFilesTakeDefaultsButBrokenOnesNever) {
  write("GlobalMenuConfig.json", R"({"MenuFontSize":"big"})");
  auto bundle = load_global_settings(io(), kConfigFolder);
  ASSERT_FALSE(bundle);
  EXPECT_TRUE(bundle.error().message.starts_with("配置 " + path_of("GlobalMenuConfig.json") + " 字段不兼容"))
      << bundle.error().message;
}

TEST_F(GlobalSettingsLoaderTest, PanelSecondPositionFollowsTheFirstAndIsWrittenBack) {
  write("PanelConfig.json",
        R"({"ShowWindowLocation1":"TopLeft","ShowWindowLocation2":"CenterScreen","PanelStyle":"PanelStyle3","Extra":7})");
  auto bundle = load_global_settings(io(), kConfigFolder);
  ASSERT_TRUE(bundle) << bundle.error().message;
  EXPECT_EQ(bundle->panel.show_window_location1, "TopLeft");
  EXPECT_EQ(bundle->panel.show_window_location2, "TopLeft");
  EXPECT_EQ(bundle->panel.panel_style, "PanelStyle3");

  auto stored = json::json_from_slice(read("PanelConfig.json"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(*stored->find("ShowWindowLocation1")->as_string(), "TopLeft");
  EXPECT_EQ(*stored->find("ShowWindowLocation2")->as_string(), "TopLeft");
  EXPECT_EQ(*stored->find("PanelStyle")->as_string(), "PanelStyle3");
  EXPECT_EQ(stored->find("Extra")->as_i64(), 7);
  EXPECT_EQ(files().size(), 1u);

  // Nothing left to correct: the next load writes nothing.
  const auto before = files();
  ASSERT_TRUE(load_global_settings(io(), kConfigFolder));
  EXPECT_EQ(files(), before);
}

TEST_F(GlobalSettingsLoaderTest, FailedPanelWriteBackIsIgnored) {
  const std::string bytes = R"({"ShowWindowLocation1":"TopLeft","ShowWindowLocation2":"CenterScreen"})";
  write("PanelConfig.json", bytes);
  ASSERT_TRUE(fs().set_attributes(path_of("PanelConfig.json"), platform::kAttrReadonly));
  auto bundle = load_global_settings(io(), kConfigFolder);
  ASSERT_TRUE(bundle) << bundle.error().message;
  EXPECT_EQ(bundle->panel.show_window_location2, "TopLeft");
  EXPECT_EQ(read("PanelConfig.json"), bytes);
}

}  // namespace
}  // namespace vantrell
