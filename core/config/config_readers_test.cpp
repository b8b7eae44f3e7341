#include "core/config/config_readers.h"

#include <gtest/gtest.h>

#include <string>

#include "core/config/config_test_fixture.h"
#include "core/json/json_writer.h"

namespace vantrell {
namespace {

using testing::ConfigDesktopTest;

const std::string kConfigs = "C:\\Data\\Configs";
const std::string kFavor = kConfigs + "\\FavorConfig.json";
const std::string kFavorMenu = kConfigs + "\\user_favorMenu.json";
const std::string kGlobal = kConfigs + "\\GlobalConfig.json";
const std::string kHotkeys = kConfigs + "\\GlobalHotkeys.json";
const std::string kActions = kConfigs + "\\TextActionData.json";

std::string incompatible_prefix(const std::string& path) { return "配置 " + path + " 字段不兼容，未使用默认值："; }

class ConfigReadersTest : public ConfigDesktopTest {};

TEST_F(ConfigReadersTest, FavorSettingsDefaultsAndMerge) {
  auto missing = read_favor_settings(fs(), kFavor);
  ASSERT_TRUE(missing);
  EXPECT_EQ(*missing, FavorSettings{});
  EXPECT_FALSE(exists(kFavor));

  write(kFavor, R"({"RootChildren":["b","a"]})");
  auto only_order = read_favor_settings(fs(), kFavor);
  ASSERT_TRUE(only_order);
  FavorSettings expected;
  expected.root_children = {"b", "a"};
  EXPECT_EQ(*only_order, expected);

  write(kFavor, "\xEF\xBB\xBF" R"({"fontsize":16,"DefaultInsertPos":"End","UserIcon":{"text":"fa:T"}})");
  auto merged = read_favor_settings(fs(), kFavor);
  ASSERT_TRUE(merged) << merged.error().message;
  EXPECT_EQ(merged->font_size, 16.0);
  EXPECT_EQ(merged->default_insert_pos, 1);
  EXPECT_EQ(merged->user_icon.text, "fa:T");
  EXPECT_EQ(merged->user_icon.file, "");
}

TEST_F(ConfigReadersTest, FavorSettingsRefusals) {
  struct Case {
    std::string_view file;
    std::string expected;  // the message, or its beginning ending in "："
  };
  const Case cases[] = {
      {R"({"DefaultInsertPos":2})", "配置 DefaultInsertPos 枚举值不兼容，未使用默认值。"},
      {R"({"DefaultInsertPos":300})", "配置 DefaultInsertPos 枚举值不兼容，未使用默认值。"},
      {R"({"FontSize":1,"fontSize":2})", "配置字段 FontSize 有重复新旧/大小写名称。"},
      {R"({"FontSize":"16"})", incompatible_prefix(kFavor)},
      {R"({"ShowTooltipForNode":null})", incompatible_prefix(kFavor)},
      {R"({"UserIcon":"x"})", incompatible_prefix(kFavor)},
      {"5", incompatible_prefix(kFavor)},
      {R"("x")", incompatible_prefix(kFavor)},
      {R"({"UserIcon":{"Text":"a","text":"b"}})", "配置字段 Text 有重复新旧/大小写名称。"},
      {"{", "配置 " + kFavor + " JSON 无效，未使用默认值："},
  };
  for (const Case& c : cases) {
    write(kFavor, c.file);
    auto result = read_favor_settings(fs(), kFavor);
    ASSERT_FALSE(result) << c.file;
    if (c.expected.ends_with("：")) {
      EXPECT_TRUE(result.error().message.starts_with(c.expected)) << c.file << " -> " << result.error().message;
    } else {
      EXPECT_EQ(result.error().message, c.expected) << c.file;
    }
    EXPECT_EQ(read(kFavor), c.file) << "a reader never writes";
  }

  fs().failures().fail_next(platform::FsOp::Open, platform::kErrorAccessDenied);
  auto unreadable = read_favor_settings(fs(), kFavor);
  ASSERT_FALSE(unreadable);
  EXPECT_TRUE(unreadable.error().message.starts_with("读取配置 " + kFavor + " 失败：")) << unreadable.error().message;
}

TEST_F(ConfigReadersTest, FavorMenuData) {
  write(kFavorMenu, R"({"DefaultFavorite":3,"ConfigItems":[{"ProcNames":"a.exe","matchexpression":"x"}]})");
  auto data = read_favor_menu_data(fs(), kFavorMenu);
  ASSERT_TRUE(data) << data.error().message;
  EXPECT_EQ(data->default_favorite, 3);
  ASSERT_EQ(data->config_items.size(), 1u);
  EXPECT_EQ(data->config_items[0].proc_names, "a.exe");
  // Keys inside list entries are matched exactly: the lower-case key is not
  // recognised and the field keeps its default.
  EXPECT_EQ(data->config_items[0].match_expression, "$=");
  EXPECT_TRUE(data->config_items[0].is_enable);

  write(kFavorMenu, R"({"DefaultFavorite":"3"})");
  auto text = read_favor_menu_data(fs(), kFavorMenu);
  ASSERT_FALSE(text);
  EXPECT_TRUE(text.error().message.starts_with(incompatible_prefix(kFavorMenu)));
}

TEST_F(ConfigReadersTest, HotkeysFile) {
  write(kHotkeys, R"({"hotkeyclipToggle":"Ctrl+Shift+Oem3"})");
  auto hotkeys = read_global_hotkeys_file(fs(), kHotkeys);
  ASSERT_TRUE(hotkeys) << hotkeys.error().message;
  GlobalHotkeys expected;
  expected.hotkey_show_clipboard = "Ctrl+Shift+Oem3";
  EXPECT_EQ(*hotkeys, expected);

  write(kHotkeys, R"({"HotkeySuperMenu":null})");
  auto null_key = read_global_hotkeys_file(fs(), kHotkeys);
  ASSERT_FALSE(null_key);
  EXPECT_TRUE(null_key.error().message.starts_with(incompatible_prefix(kHotkeys)));

  write(kHotkeys, R"({"HotkeyClipToggle":"A","HotkeyShowClipboard":"A"})");
  auto both = read_global_hotkeys_file(fs(), kHotkeys);
  ASSERT_FALSE(both);
  EXPECT_EQ(both.error().message, "配置字段 HotkeyShowClipboard 有重复新旧/大小写名称。");
}

TEST_F(ConfigReadersTest, HotkeysFromGlobalConfigOrTheirOwnFile) {
  write(kHotkeys, R"({"HotkeyQuickPaste":"Alt+Q"})");

  // GlobalConfig.json without hotkeys: the hotkeys file decides.
  write(kGlobal, R"({"UiThemeMode":"Dark"})");
  auto from_file = load_global_hotkeys(fs(), kGlobal, kHotkeys);
  ASSERT_TRUE(from_file);
  EXPECT_EQ(from_file->hotkey_quick_paste, "Alt+Q");

  // One hotkey key there: GlobalConfig.json decides, with its null replacements.
  write(kGlobal, R"({"HotkeySuperMenu":null})");
  auto from_global = load_global_hotkeys(fs(), kGlobal, kHotkeys);
  ASSERT_TRUE(from_global) << from_global.error().message;
  GlobalHotkeys expected;
  expected.hotkey_super_menu = "";
  EXPECT_EQ(*from_global, expected);

  write(kGlobal, R"({"HotkeyClipToggle":7})");
  auto wrong = load_global_hotkeys(fs(), kGlobal, kHotkeys);
  ASSERT_FALSE(wrong);
  EXPECT_TRUE(wrong.error().message.starts_with("GlobalConfig 快捷键字段不兼容：")) << wrong.error().message;

  write(kGlobal, "[]");
  auto not_object = load_global_hotkeys(fs(), kGlobal, kHotkeys);
  ASSERT_FALSE(not_object);
  EXPECT_EQ(not_object.error().message, "GlobalConfig 必须是对象。");

  ASSERT_TRUE(fs().delete_file(kGlobal));
  auto no_global = load_global_hotkeys(fs(), kGlobal, kHotkeys);
  ASSERT_TRUE(no_global);
  EXPECT_EQ(no_global->hotkey_quick_paste, "Alt+Q");
}

TEST_F(ConfigReadersTest, TextActions) {
  auto missing = read_text_action_objects(fs(), kActions);
  ASSERT_TRUE(missing);
  EXPECT_TRUE(missing->empty());

  write(kActions, R"({"actions":[]})");
  auto empty = read_text_action_objects(fs(), kActions);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());

  write(kActions, R"({"Actions":[{"type":2,"TITLE":"Swap","Custom":{"k":1}}]})");
  auto actions = read_text_action_objects(fs(), kActions);
  ASSERT_TRUE(actions) << actions.error().message;
  ASSERT_EQ(actions->size(), 1u);
  const json::Object& action = *(*actions)[0].as_object();
  EXPECT_EQ(json::json_to_vec(*action.find("Type")), R"("SingleReplace")");
  EXPECT_EQ(json::json_to_vec(*action.find("Title")), R"("Swap")");
  EXPECT_EQ(json::json_to_vec(*action.find("Custom")), R"({"k":1})");
  EXPECT_FALSE(action.contains("type"));

  struct Case {
    std::string_view file;
    std::string_view message;
  };
  const Case refusals[] = {
      {"[]", "配置必须是 JSON 对象。"},
      {R"({"Actions":1,"actions":[]})", "配置字段 Actions 有重复大小写名称。"},
      {R"({"Other":[]})", "TextActionData.Actions 必须是数组。"},
      {R"({"Actions":null})", "TextActionData.Actions 必须是数组。"},
      {R"({"Actions":{}})", "TextActionData.Actions 必须是数组。"},
      {R"({"Actions":[1]})", "TextActionData 包含非对象操作。"},
      {R"({"Actions":[{"Id":"a","ID":"b"}]})", "配置字段 Id 有重复新旧/大小写名称。"},
      {R"({"Actions":[{"Type":3}]})", "配置 Type 枚举值不兼容，未使用默认值。"},
  };
  for (const Case& c : refusals) {
    write(kActions, c.file);
    auto result = read_text_action_objects(fs(), kActions);
    ASSERT_FALSE(result) << c.file;
    EXPECT_EQ(result.error().message, c.message) << c.file;
  }
}

}  // namespace
}  // namespace vantrell
