#include <gtest/gtest.h>

#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/records/clip_config.h"
#include "core/records/clip_filter_item.h"
#include "core/records/favor_menu.h"
#include "core/records/panel_settings.h"
#include "core/records/quick_paste_config.h"
#include "core/records/user_icon.h"

namespace vantrell {
namespace {

json::Value parse(std::string_view text) {
  auto v = json::json_from_slice(text);
  EXPECT_TRUE(v.has_value()) << text;
  return v ? *v : json::Value();
}

template <class F>
std::string error_of(F read, std::string_view text) {
  auto r = read(parse(text));
  return r ? std::string("(read)") : r.error().message;
}

TEST(ClipConfigRecord, DefaultsAliasesAndTypes) {
  ClipConfigDto read_defaults = default_clip_config();
  read_defaults.show_window_location.clear();
  read_defaults.clip_list_custom_appearance.reset();
  EXPECT_EQ(clip_config_from_value(parse("{}")), read_defaults);
  EXPECT_EQ(clip_config_from_value(parse("[]")), read_defaults);
  EXPECT_TRUE(clip_config_to_value(read_defaults).find("clipListCustomAppearance")->is_null());

  auto alias = clip_config_from_value(parse(R"({"UiLanguage":"en","TextProcessExpresstion":"$=x","TextProcessExpression":"$=y","MaxItemSize":5})"));
  ASSERT_TRUE(alias.has_value());
  EXPECT_EQ(alias->ui_language, "en");
  EXPECT_EQ(alias->text_process_expression, "$=x");
  EXPECT_EQ(alias->max_item_size, 100);

  auto nulls = clip_config_from_value(parse(R"({"autoSortAfterPaste":null,"clipListCustomAppearance":null,"windowBackground":"#FF000000","maxItemSize":-1})"));
  ASSERT_TRUE(nulls.has_value());
  EXPECT_FALSE(nulls->auto_sort_after_paste.has_value());
  EXPECT_FALSE(nulls->clip_list_custom_appearance.has_value());
  EXPECT_EQ(nulls->window_background, "#FF000000");
  EXPECT_EQ(nulls->max_item_size, -1);
  const json::Value written = clip_config_to_value(*nulls);
  EXPECT_TRUE(written.find("autoSortAfterPaste")->is_null());
  EXPECT_TRUE(written.find("clipListCustomAppearance")->is_null());
  EXPECT_EQ(written.as_object()->size(), 56u);
  EXPECT_EQ(written.as_object()->members().front().key, "clipMonitorOn");
  EXPECT_EQ(written.as_object()->members().back().key, "doNotRemindOnClear");
  EXPECT_EQ(clip_config_from_value(written), *nulls);
  EXPECT_EQ(default_clip_config().auto_sort_after_paste, false);

  const auto read = [](const json::Value& v) { return clip_config_from_value(v); };
  EXPECT_EQ(error_of(read, R"({"uiLanguage":"a","UiLanguage":"b"})"), "duplicate field `uiLanguage`");
  EXPECT_EQ(error_of(read, R"({"windowBackground":5})"), "invalid type: integer `5`, expected a string");
  EXPECT_EQ(error_of(read, R"({"autoScrollToTopIdleSeconds":-1})"), "invalid number");
  EXPECT_EQ(error_of(read, R"({"maxItemSize":1.5})"), "invalid number");
  EXPECT_EQ(error_of(read, R"({"clipMonitorOn":"true"})"), "invalid type: string \"true\", expected a boolean");
  EXPECT_EQ(error_of(read, R"({"clipListCustomAppearance":{"chrome":"a"}})"), "missing field `layout`");
  EXPECT_EQ(error_of(read, "true"), "invalid type: boolean `true`, expected struct ClipConfigDto");
  EXPECT_FALSE(clip_config_from_value(parse("[false]"))->clip_monitor_on);
  json::Array positional;
  const json::Value defaults = clip_config_to_value(ClipConfigDto{});
  for (const json::Member& m : *defaults.as_object()) positional.push_back(m.value);
  EXPECT_EQ(clip_config_from_value(json::Value(positional)), ClipConfigDto{});
  positional.emplace_back(true);
  EXPECT_EQ(clip_config_from_value(json::Value(positional)).error().message,
            "invalid length 57, expected fewer elements in array");
}

TEST(QuickPasteRecords, RequiredKeysAndDefaults) {
  const auto read = [](const json::Value& v) { return quick_paste_config_from_value(v); };
  EXPECT_EQ(error_of(read, "{}"), "missing field `ListLimit`");
  json::Value full = quick_paste_config_to_value(QuickPasteConfig{});
  EXPECT_EQ(json::json_to_vec(full),
            R"({"ListLimit":25,"MouseWheelTrigger":"none","RememberSelection":true,"SelectionMemorySeconds":10,)"
            R"("Shortcut1Action":"Auto","Shortcut2Action":"Auto","EnableDeleteShortcut":true,"EnablePasteEnterShortcut":true,)"
            R"("EnableFifoShortcut":true,"BurstGapSeconds":45,"MaxQueueLength":12,"SessionIdleSeconds":60})");
  full.as_object()->erase("MouseWheelTrigger");
  full.as_object()->insert_or_assign("ListLimit", json::Value(99));
  full.as_object()->push_back("listlimit", json::Value("x"));
  auto read_back = quick_paste_config_from_value(full);
  ASSERT_TRUE(read_back.has_value());
  EXPECT_EQ(read_back->mouse_wheel_trigger, "none");
  EXPECT_EQ(read_back->list_limit, 99);
  EXPECT_EQ(error_of(read, R"({"ListLimit":25.0})"), "invalid number");
  EXPECT_EQ(error_of(read, R"({"ListLimit":1e1})"), "invalid number");
  EXPECT_EQ(error_of(read, R"({"ListLimit":2147483648})"), "invalid number");
  EXPECT_EQ(error_of(read, R"({"ListLimit":"25"})"), "invalid type: string \"25\", expected i32");
  EXPECT_EQ(error_of(read, R"({"listLimit":25})"), "missing field `ListLimit`");
  EXPECT_EQ(error_of(read, "[25]"), "invalid length 2, expected struct QuickPasteConfig with 12 elements");
  EXPECT_EQ(error_of(read, "[25,\"x1\"]"), "invalid length 2, expected struct QuickPasteConfig with 12 elements");

  const auto hotkeys = [](const json::Value& v) { return global_hotkeys_from_value(v); };
  EXPECT_EQ(global_hotkeys_from_value(parse("{}")), GlobalHotkeys{});
  EXPECT_EQ(global_hotkeys_from_value(parse("[\"\"]"))->hotkey_show_clipboard, "");
  EXPECT_EQ(global_hotkeys_from_value(parse("[\"\"]"))->hotkey_super_menu, "Win+Oem3");
  EXPECT_EQ(error_of(hotkeys, R"({"HotkeyQuickPaste":null})"), "invalid type: null, expected a string");
  EXPECT_EQ(error_of(hotkeys, R"(["a","b","c","d","e"])"), "invalid length 5, expected fewer elements in array");
  EXPECT_EQ(global_hotkeys_from_value(global_hotkeys_to_value(GlobalHotkeys{"a", "", "c", "d"})),
            (GlobalHotkeys{"a", "", "c", "d"}));
}

TEST(ClipFilterItemRecord, EveryKeyDefaulted) {
  const auto read = [](const json::Value& v) { return clip_filter_item_from_value(v); };
  EXPECT_EQ(clip_filter_item_from_value(parse("{}")), ClipFilterItemDto{});
  EXPECT_EQ(ClipFilterItemDto{}.type, "all");
  EXPECT_EQ(error_of(read, R"({"icon":null})"), "invalid type: null, expected a string");
  EXPECT_EQ(clip_filter_item_from_value(parse(R"({"itemType":64,"ItemType":3,"DisplayName":"x"})"))->item_type, 64);
  EXPECT_EQ(error_of(read, R"({"itemType":64.0})"), "invalid number");
  EXPECT_EQ(error_of(read, R"({"itemType":"64"})"), "invalid type: string \"64\", expected i32");
  EXPECT_EQ(error_of(read, R"({"itemType":2147483648})"), "invalid number");
  EXPECT_EQ(clip_filter_item_from_value(parse(R"({"itemType":-1})"))->item_type, -1);
  auto three = clip_filter_item_from_value(parse(R"(["i","d","image"])"));
  EXPECT_EQ(*three, (ClipFilterItemDto{"i", "d", "image", 0, 0, ""}));
  EXPECT_EQ(error_of(read, R"(["","","",0,0,"",7])"), "invalid length 7, expected fewer elements in array");
  EXPECT_EQ(json::json_to_vec(clip_filter_item_to_value(*three)),
            R"({"id":"i","displayName":"d","type":"image","itemType":0,"starType":0,"icon":""})");
}

TEST(PanelSettingsRecord, RequiredKeysFloatsAndArrays) {
  const auto read = [](const json::Value& v) { return panel_settings_from_json(v); };
  EXPECT_EQ(error_of(read, "{}"), "missing field `ShowWindowLocation1`");
  auto four = panel_settings_from_json(parse(
      R"({"ShowWindowLocation1":"NA","FolderDefaultClickAction":"Copy","FileDefaultClickAction":"Paste","PanelStyle":"PanelStyle1","BigIconWidth":72})"));
  ASSERT_TRUE(four.has_value());
  EXPECT_EQ(four->show_window_location2, "MouseRightBottom");
  EXPECT_EQ(four->default_panel_favor_id, "");
  EXPECT_EQ(four->big_icon_width, 72.0);
  EXPECT_EQ(error_of(read, R"({"ShowWindowLocation1":"NA","FolderDefaultClickAction":"a","FileDefaultClickAction":"b","panelstyle":"c"})"),
            "missing field `PanelStyle`");
  EXPECT_EQ(error_of(read, R"({"DefaultPanelFavorId":null})"), "invalid type: null, expected a string");
  EXPECT_EQ(error_of(read, R"({"BigIconWidth":"60"})"), "invalid type: string \"60\", expected f64");
  EXPECT_EQ(error_of(read, R"(["a","b","c","d"])"), "invalid length 4, expected struct PanelSettings with 18 elements");
  EXPECT_EQ(error_of(read, R"(["a"])"), "invalid length 2, expected struct PanelSettings with 18 elements");
  auto five = panel_settings_from_json(parse(R"(["a","b","c","d","e"])"));
  ASSERT_TRUE(five.has_value());
  EXPECT_EQ(five->show_window_location2, "b");
  EXPECT_EQ(five->only_icon_size, 30.0);

  const std::string text = json::json_to_vec(panel_settings_to_value(PanelSettings{}));
  EXPECT_EQ(text,
            R"({"ShowWindowLocation1":"MouseRightBottom","ShowWindowLocation2":"MouseRightBottom","FolderDefaultClickAction":"Open",)"
            R"("FileDefaultClickAction":"Open","PanelStyle":"PanelStyle2","DefaultPanelFavorId":"","WindowBackground":"#FFFFFFFF",)"
            R"("FontColor":"#FF000000","DefaultIconColor":"#FF000000","ButtonBackground":"#FFFFFFFF","DefaultClickAction":"OpenMenu",)"
            R"("BigIconWidth":60.0,"BigIconHeight":60.0,"BigIconFontSize":14.0,"SmallIconFontSize":15.0,"SmallWidth":100.0,)"
            R"("SmallMinHeight":20.0,"OnlyIconSize":30.0})");
  EXPECT_EQ(panel_settings_from_json(parse(text)), PanelSettings{});
}

TEST(FavorMenuRecords, RuleListReader) {
  const auto read = [](const json::Value& v) { return read_favor_menu_items(v); };
  auto one = read_favor_menu_items(parse("[{}]"));
  ASSERT_TRUE(one.has_value());
  ASSERT_EQ(one->size(), 1u);
  EXPECT_EQ(one->front(), FavorMenuConfigItem{});
  EXPECT_EQ(one->front().match_expression, "$=");
  EXPECT_TRUE(one->front().is_enable);
  EXPECT_TRUE(read_favor_menu_items(parse("[]"))->empty());
  EXPECT_EQ(read_favor_menu_items(parse(R"([["chrome.exe"],[]])"))->front().proc_names, "chrome.exe");
  EXPECT_EQ(error_of(read, R"([["","","","","",0,"",false,true,1]])"), "invalid length 10, expected fewer elements in array");
  EXPECT_EQ(error_of(read, R"([["","","","","",0,"",false,true]])"), "(read)");
  EXPECT_EQ(read_favor_menu_items(parse(R"([{"procNames":"x"}])"))->front().proc_names, "");
  EXPECT_EQ(error_of(read, R"([{"ProcNames":null}])"), "invalid type: null, expected a string");
  EXPECT_EQ(error_of(read, R"([{"IsEnable":"true"}])"), "invalid type: string \"true\", expected a boolean");
  EXPECT_EQ(error_of(read, R"([{"IsEnable":1}])"), "invalid type: integer `1`, expected a boolean");
  EXPECT_EQ(read_favor_menu_items(parse(R"([{"FavoriteId":-5},{"FavoriteId":2147483647}])"))->back().favorite_id, 2147483647);
  EXPECT_EQ(error_of(read, R"([{"FavoriteId":2147483648}])"), "invalid number");
  EXPECT_EQ(error_of(read, R"([{"FavoriteId":1.0}])"), "invalid number");
  EXPECT_EQ(error_of(read, R"([{"FavoriteId":1e0}])"), "invalid number");
  EXPECT_EQ(error_of(read, "null"), "invalid type: null, expected a sequence");
  EXPECT_EQ(error_of(read, "{}"), "invalid type: map, expected a sequence");
  EXPECT_EQ(error_of(read, R"(["x"])"), "invalid type: string \"x\", expected struct FavorMenuConfigItem");
  EXPECT_TRUE(read_favor_menu_items(parse(R"([{"IsEnable":false,"IsEnable":true}])"))->front().is_enable);
  EXPECT_EQ(read_favor_menu_items(parse(R"([{"MatchExpression":""}])"))->front().match_expression, "");
  auto two = read_favor_menu_items(parse(R"([{"TitlePattern":"a"},{"TitlePattern":"b"}])"));
  EXPECT_EQ(two->front().title_pattern, "a");
  EXPECT_EQ(two->back().title_pattern, "b");

  EXPECT_EQ(json::json_to_vec(favor_menu_data_to_value(FavorMenuData{})),
            R"({"DefaultFavorite":0,"DefaultFavorite1":"","ConfigItems":[]})");
  EXPECT_EQ(favor_menu_data_from_value(parse(R"([3,"x"])"))->default_favorite1, "x");
}

TEST(UserIconRecord, IconsAndInsertPosition) {
  const auto read = [](const json::Value& v) { return read_user_icon(v); };
  auto text_only = read_user_icon(parse(R"({"Text":"T","text":"ignored"})"));
  ASSERT_TRUE(text_only.has_value());
  EXPECT_EQ(text_only->text, "T");
  EXPECT_EQ(json::json_to_vec(user_icon_to_value(*text_only)),
            R"({"File":"","TovraskActionSteps":"","Favorites":"","Link":"","Directory":"","Text":"T","Html":"",)"
            R"("TovraskAction":"","QqRichText":"","Image":"","Cmd":""})");
  EXPECT_EQ(error_of(read, R"({"Text":null})"), "invalid type: null, expected a string");
  EXPECT_EQ(read_user_icon(parse("{}")), UserIcon{});
  EXPECT_EQ(read_user_icon(parse("[]")), UserIcon{});
  EXPECT_EQ(error_of(read, R"(["","","","","","","","","","","",""])"), "invalid length 12, expected fewer elements in array");
  EXPECT_EQ(error_of(read, "1"), "invalid type: integer `1`, expected struct UserIcon");

  for (std::string_view one : {"1", "\"end\"", "\"END\"", "\"eNd\""}) EXPECT_EQ(read_default_insert_pos(parse(one)), 1) << one;
  for (std::string_view zero : {"0", "2", "-1", "1.0", "\"1\"", "\"ends\"", "true", "null", "[]", "{}"}) {
    EXPECT_EQ(read_default_insert_pos(parse(zero)), 0) << zero;
  }
  EXPECT_EQ(json::json_to_vec(default_insert_pos_to_value(1)), "1");
}

}  // namespace
}  // namespace vantrell
