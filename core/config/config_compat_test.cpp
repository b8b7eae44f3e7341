#include "core/config/config_compat.h"

#include <gtest/gtest.h>

#include <string>

#include "core/windows/window_position.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"

namespace vantrell {
namespace {

json::Value J(std::string_view text) {
  auto v = json::json_from_slice(text);
  EXPECT_TRUE(v) << text;
  return v ? *v : json::Value();
}

std::string compact(const json::Value& v) { return json::json_to_vec(v); }

// ---- file names and keys ----------------------------------------------------

TEST(ConfigFileName, LastComponentOfWindowsPaths) {
  EXPECT_EQ(config_file_name("C:\\Data\\Configs\\ClipConfig.json"), "ClipConfig.json");
  EXPECT_EQ(config_file_name("C:/Data/clipconfig.json"), "clipconfig.json");
  EXPECT_EQ(config_file_name("C:\\"), "");
  EXPECT_EQ(config_file_name("C:\\x\\.."), "");
  EXPECT_EQ(config_file_name("C:\\x\\\xFF.json"), "");
  EXPECT_TRUE(is_compat_config_file("C:\\d\\CLIPCONFIG.JSON"));
  EXPECT_TRUE(is_compat_config_file("C:\\d\\User_FavorMenu.json"));
  EXPECT_FALSE(is_compat_config_file("C:\\d\\application-data-root.json"));
  // A letter outside ASCII is not folded.
  EXPECT_FALSE(is_compat_config_file("C:\\d\\ClİpConfig.json"));
}

TEST(ConfigKeys, CanonicalFormFollowsTheFile) {
  EXPECT_EQ(canonical_config_key("GLOBALconfig.json", "WINDOWBACKGROUND"), "windowbackgroundcolor");
  EXPECT_EQ(canonical_config_key("ClipConfig.json", "WindowBackground"), "windowbackground");
  EXPECT_EQ(canonical_config_key("ClipConfig.json", "TextProcessExpresstion"), "textprocessexpression");
  EXPECT_EQ(canonical_config_key("GlobalHotkeys.json", "hotkeycliptoggle"), "hotkeyshowclipboard");
  EXPECT_EQ(canonical_config_key("ClipConfig.json", "HotkeyClipToggle"), "hotkeycliptoggle");
  EXPECT_EQ(canonical_config_key("", "WindowBackground"), "windowbackground");
}

TEST(ConfigKeys, CheckConfigObject) {
  json::Value object = J(R"({"actions":[1],"Other":2})");
  auto found = check_config_object(object, "Actions");
  ASSERT_TRUE(found);
  ASSERT_NE(*found, nullptr);
  EXPECT_EQ(compact(**found), "[1]");

  auto none = check_config_object(J("{}"), "Actions");
  ASSERT_TRUE(none);
  EXPECT_EQ(*none, nullptr);

  auto list = check_config_object(J("[]"), "Actions");
  ASSERT_FALSE(list);
  EXPECT_EQ(list.error().message, "配置必须是 JSON 对象。");

  auto twice = check_config_object(J(R"({"actions":1,"ACTIONS":1})"), "Actions");
  ASSERT_FALSE(twice);
  EXPECT_EQ(twice.error().message, "配置字段 Actions 有重复大小写名称。");

  // The very same key twice is refused too.
  auto exact = check_config_object(J(R"({"Actions":1,"Actions":2})"), "Actions");
  ASSERT_FALSE(exact);
}

TEST(ConfigKeys, FindConfigKey) {
  auto empty = find_config_key("GlobalConfig.json", *J("{}").as_object(), "UiThemeMode");
  ASSERT_TRUE(empty);
  EXPECT_FALSE(*empty);

  auto lower = find_config_key("GlobalConfig.json", *J(R"({"uiThemeMode":1})").as_object(), "UiThemeMode");
  ASSERT_TRUE(lower);
  EXPECT_EQ(**lower, "uiThemeMode");

  json::Value both = J(R"({"HotkeyClipToggle":"A","HotkeyShowClipboard":"A"})");
  auto dup = find_config_key("GlobalHotkeys.json", *both.as_object(), "HotkeyShowClipboard");
  ASSERT_FALSE(dup);
  EXPECT_EQ(dup.error().message, "配置字段 HotkeyShowClipboard 有重复新旧/大小写名称。");
  // In another file the old hotkey name is a key of its own.
  auto other = find_config_key("ClipConfig.json", *both.as_object(), "HotkeyShowClipboard");
  ASSERT_TRUE(other);
  EXPECT_EQ(**other, "HotkeyShowClipboard");
}

TEST(ConfigKeys, LegacyPairsOfGlobalConfig) {
  json::Value both = J(R"({"WindowBackground":"#FF000000","WindowBackgroundColor":"#FFFFFFFF"})");
  for (std::string_view wanted : {"WindowBackground", "WindowBackgroundColor", "windowbackgroundcolor"}) {
    auto found = find_config_key_with_legacy("GlobalConfig.json", false, *both.as_object(), wanted);
    ASSERT_TRUE(found) << wanted;
    EXPECT_EQ(**found, "WindowBackground");
  }
  EXPECT_FALSE(find_config_key("GlobalConfig.json", *both.as_object(), "WindowBackgroundColor"));
  // Nested: no legacy treatment, the two are duplicates.
  EXPECT_FALSE(find_config_key_with_legacy("GlobalConfig.json", true, *both.as_object(), "WindowBackground"));

  json::Value variants = J(R"({"windowbackground":"#1","WINDOWBACKGROUND":"#1"})");
  auto same = find_config_key_with_legacy("GlobalConfig.json", false, *variants.as_object(), "WindowBackground");
  ASSERT_TRUE(same);
  EXPECT_EQ(**same, "windowbackground");
  json::Value differing = J(R"({"windowbackground":"#1","WINDOWBACKGROUND":"#2"})");
  auto refused = find_config_key_with_legacy("GlobalConfig.json", false, *differing.as_object(), "WindowBackground");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "配置字段 WindowBackground 有重复新旧/大小写名称。");

  EXPECT_TRUE(legacy_global_config_pair("globalconfig.json", false, "fontforeground"));
  EXPECT_FALSE(legacy_global_config_pair("globalconfig.json", false, "HotkeyClipToggle"));
  EXPECT_FALSE(legacy_global_config_pair("ClipConfig.json", false, "WindowBackground"));
}

TEST(ConfigKeys, NullReplacements) {
  EXPECT_EQ(compact(*null_field_default("GlobalConfig.json", "FontForeground")), "\"#FF000000\"");
  EXPECT_EQ(compact(*null_field_default("GlobalConfig.json", "HotkeyQuickPaste")), "\"\"");
  EXPECT_EQ(compact(*null_field_default("GlobalConfig.json", "WindowBackgroundBlend")), "70");
  EXPECT_EQ(compact(*null_field_default("ClipConfig.json", "TextProcessExpresstion")), "\"\"");
  EXPECT_EQ(compact(*null_field_default("FileMenuConfig.json", "files")), "\"\"");
  EXPECT_FALSE(null_field_default("ClipConfig.json", "clipListCustomAppearance.chrome"));
  EXPECT_FALSE(null_field_default("GlobalHotkeys.json", "HotkeySuperMenu"));
}

TEST(ConfigKeys, CollapseLegacyKeys) {
  json::Value v = J(R"({"a":1,"WindowBackgroundColor":"#1","b":2})");
  ASSERT_TRUE(collapse_legacy_keys("GlobalConfig.json", v));
  EXPECT_EQ(compact(v), R"({"a":1,"b":2,"WindowBackground":"#1"})");

  json::Value both = J(R"({"WindowBackgroundColor":"#new","WindowBackground":"#old"})");
  ASSERT_TRUE(collapse_legacy_keys("GlobalConfig.json", both));
  EXPECT_EQ(compact(both), R"({"WindowBackground":"#old"})");

  json::Value untouched = J("[1]");
  EXPECT_TRUE(collapse_legacy_keys("ClipConfig.json", untouched));
  auto refused = collapse_legacy_keys("GlobalConfig.json", untouched);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "GlobalConfig 必须是对象。");
}

// ---- enumerations and window positions ---------------------------------------

TEST(WindowPosition, ParsesEveryForm) {
  struct Case {
    std::string_view text;
    std::optional<int> expected;
  };
  const Case cases[] = {
      {"0", 0},       {"5", 5},        {"c", 5},   {"10", 10},  {"m1", 10},       {"m2", 11},     {"12", 12},
      {" Na ", 0},    {"na", 0},       {"NA", 0},  {"TopLeft", 1}, {"inscreen", 12}, {"t", 2},     {"tl", 1},
      {"lt", 1},      {"r", 6},        {"br", 9},  {"bb", 9},   {"tt", 1},        {"ll", 3},      {"TL", 1},
      {"", std::nullopt}, {"13", std::nullopt}, {"M1", std::nullopt}, {"tlb", std::nullopt}, {"x", std::nullopt},
  };
  for (const Case& c : cases) {
    auto parsed = parse_show_window_location(c.text);
    if (c.expected) {
      ASSERT_TRUE(parsed) << c.text;
      EXPECT_EQ(static_cast<int>(*parsed), *c.expected) << c.text;
    } else {
      EXPECT_FALSE(parsed) << c.text;
    }
  }
}

TEST(EnumValues, Normalize) {
  struct Case {
    std::string_view file;
    std::string_view path;
    std::string_view value;
    std::string_view expected;  // compact JSON, or the error text
  };
  const Case cases[] = {
      {"ClipConfig.json", "DismissBehavior", "2", R"("Fold")"},
      {"ClipConfig.json", "DismissBehavior", R"("2")", R"("Fold")"},
      {"ClipConfig.json", "DismissBehavior", R"("+2")", R"("Fold")"},
      {"ClipConfig.json", "dismissBehavior", R"("FOLD")", R"("Fold")"},
      {"ClipConfig.json", "DismissBehavior", "null", "null"},
      {"ClipConfig.json", "DismissBehavior", R"(" 2")", "配置 DismissBehavior 枚举值不兼容，未使用默认值。"},
      {"ClipConfig.json", "DismissBehavior", "2.0", "配置 DismissBehavior 枚举值不兼容，未使用默认值。"},
      {"ClipConfig.json", "DismissBehavior", "true", "配置 DismissBehavior 枚举值不兼容，未使用默认值。"},
      {"ClipConfig.json", "ClipListExecuteMode", R"("DoubleClickOnly")", "3"},
      {"ClipConfig.json", "ClipListExecuteMode", "0", "配置 ClipListExecuteMode 枚举值不兼容，未使用默认值。"},
      {"ClipConfig.json", "clipListCustomAppearance.chrome", "1", R"("hairline")"},
      {"ClipConfig.json", "clipListCustomAppearance.layout", R"("MINIMAL")", R"("minimal")"},
      {"FavorConfig.json", "DefaultInsertPos", R"("End")", "1"},
      {"FavorConfig.json", "DefaultInsertPos", "0", "0"},
      {"TextActionData.json", "Type", "3", "配置 Type 枚举值不兼容，未使用默认值。"},
      {"TextActionData.json", "Type", R"("tovraskaction")", R"("TovraskAction")"},
      {"GlobalConfig.json", "DismissBehavior", R"("whatever")", R"("whatever")"},
      {"QuickPasteConfig.json", "Shortcut2Action", "3", R"("None")"},
      {"PanelConfig.json", "ShowWindowLocation2", "11", R"("MouseRightBottom")"},
      {"PanelConfig.json", "ShowWindowLocation2", R"("11")", R"("MouseRightBottom")"},
      {"PanelConfig.json", "ShowWindowLocation2", R"("m2")", R"("MouseRightBottom")"},
      {"PanelConfig.json", "showWindowLocation3", R"("mouserightbottom")", R"("MouseRightBottom")"},
      {"ClipConfig.json", "ShowWindowLocationForPaste", R"("c")", R"("CenterScreen")"},
      {"GlobalMenuConfig.json", "ShowMenuLocation", "5", R"("CenterScreen")"},
      {"PanelConfig.json", "ShowWindowLocation2", "13", "配置 ShowWindowLocation2 窗口位置不兼容。"},
      {"PanelConfig.json", "ShowWindowLocation2", R"("13")", "配置 ShowWindowLocation2 窗口位置不兼容。"},
      {"PanelConfig.json", "ShowWindowLocation2", "true", "配置 ShowWindowLocation2 窗口位置类型不兼容。"},
      {"PanelConfig.json", "ShowWindowLocation2", "1.5", "配置 ShowWindowLocation2 窗口位置类型不兼容。"},
  };
  for (const Case& c : cases) {
    auto result = normalize_enum_value(c.file, c.path, J(c.value));
    std::string got = result ? compact(*result) : result.error().message;
    EXPECT_EQ(got, c.expected) << c.file << " " << c.path << " " << c.value;
  }
}

TEST(EnumValues, Match) {
  EXPECT_EQ(match_enum_value("ClipConfig.json", "DismissBehavior", J(R"("edgehide")")), 1);
  EXPECT_FALSE(match_enum_value("ClipConfig.json", "DismissBehavior", J(R"("1")")));
  EXPECT_EQ(match_enum_value("ClipConfig.json", "DismissBehavior", J("1")), 1);
  EXPECT_EQ(match_enum_value("GlobalMenuConfig.json", "ShowMenuLocation", J(R"("centerscreen")")), 5);
  EXPECT_FALSE(match_enum_value("GlobalMenuConfig.json", "ShowMenuLocation", J("5")));
  EXPECT_FALSE(match_enum_value("GlobalConfig.json", "DismissBehavior", J(R"("Fold")")));
}

// ---- merge with defaults ------------------------------------------------------

const char* kGlobalDefaults =
    R"({"UiThemeMode":"Auto","UiLanguage":"system","WindowBackgroundColor":"#FFFFFFFF",)"
    R"("FontForegroundColor":"#FF000000","WindowBackgroundImagePath":"","WindowBackgroundBlend":70,)"
    R"("WindowBackgroundFrostedGlass":true,"LaunchAtStartup":true,"RunAsAdministrator":false})";

TEST(MergeWithDefaults, FillsDefaultsAndFindsKeysInAnyCase) {
  auto merged = merge_config_with_defaults("GlobalConfig.json", "", J(R"({"uiThemeMode":2})"), J(kGlobalDefaults));
  ASSERT_TRUE(merged) << merged.error().message;
  const json::Object& o = *merged->as_object();
  EXPECT_EQ(o.size(), 9u);
  EXPECT_EQ(compact(*o.find("UiThemeMode")), R"("Dark")");
  EXPECT_FALSE(o.contains("uiThemeMode"));
  EXPECT_EQ(compact(*o.find("WindowBackgroundBlend")), "70");
}

TEST(MergeWithDefaults, OldNamesNullsAndUnknownKeys) {
  auto merged = merge_config_with_defaults(
      "GlobalConfig.json", "",
      J(R"({"WindowBackground":"#FF112233","UiThemeMode":null,"LaunchAtStartup":null,"Extra":[1]})"),
      J(kGlobalDefaults));
  ASSERT_TRUE(merged) << merged.error().message;
  const json::Object& o = *merged->as_object();
  EXPECT_EQ(compact(*o.find("WindowBackgroundColor")), R"("#FF112233")");
  EXPECT_FALSE(o.contains("WindowBackground"));
  EXPECT_EQ(compact(*o.find("UiThemeMode")), R"("Auto")");
  EXPECT_EQ(compact(*o.find("LaunchAtStartup")), "true");
  EXPECT_EQ(compact(*o.find("Extra")), "[1]");

  // A null without a replacement stays null; a list replaces the default list.
  auto other = merge_config_with_defaults("FavorConfig.json", "", J(R"({"FontSize":null,"RootChildren":["a"]})"),
                                          J(R"({"FontSize":14.0,"RootChildren":[]})"));
  ASSERT_TRUE(other);
  EXPECT_EQ(compact(*other->as_object()->find("FontSize")), "null");
  EXPECT_EQ(compact(*other->as_object()->find("RootChildren")), R"(["a"])");

  // A text where the defaults hold an object is kept; the decoder refuses it later.
  auto text = merge_config_with_defaults("X.json", "", J(R"({"Inner":"x"})"), J(R"({"Inner":{"A":1}})"));
  ASSERT_TRUE(text);
  EXPECT_EQ(compact(*text), R"({"Inner":"x"})");

  auto dup = merge_config_with_defaults("FavorConfig.json", "", J(R"({"FontSize":1,"fontsize":2})"),
                                        J(R"({"FontSize":14.0})"));
  ASSERT_FALSE(dup);
  EXPECT_EQ(dup.error().message, "配置字段 FontSize 有重复新旧/大小写名称。");
}

TEST(MergeWithDefaults, NestedObjectsMergeOneLevelDeeper) {
  auto merged = merge_config_with_defaults("ClipConfig.json", "", J(R"({"clipListCustomAppearance":{"CHROME":2}})"),
                                           J(R"({"clipListCustomAppearance":{"chrome":"rounded","showTime":true}})"));
  ASSERT_TRUE(merged) << merged.error().message;
  EXPECT_EQ(compact(*merged), R"({"clipListCustomAppearance":{"chrome":"flush","showTime":true}})");
}

TEST(MergeWithDefaults, ListAppearanceMigration) {
  const char* defaults =
      R"({"clipListCustomAppearance":{"chrome":"rounded","layout":"standard","showProcess":true,)"
      R"("showTime":true,"hoverActions":["pin"]}})";
  auto merged = merge_config_with_defaults(
      "ClipConfig.json", "", J(R"({"ClipListCustomHoverActions":" copy , ,paste ,","ClipListCustomChrome":1})"),
      J(defaults));
  ASSERT_TRUE(merged) << merged.error().message;
  EXPECT_EQ(compact(*merged->as_object()->find("clipListCustomAppearance")),
            R"({"chrome":"hairline","layout":"standard","showProcess":true,"showTime":true,"hoverActions":["copy","paste"]})");
  EXPECT_TRUE(merged->as_object()->contains("ClipListCustomChrome"));

  auto empty_text = merge_config_with_defaults("ClipConfig.json", "", J(R"({"ClipListCustomHoverActions":""})"),
                                               J(defaults));
  ASSERT_TRUE(empty_text);
  EXPECT_EQ(compact(*empty_text->as_object()->find("clipListCustomAppearance")->find("hoverActions")), "[]");

  auto both = merge_config_with_defaults(
      "ClipConfig.json", "", J(R"({"ClipListCustomShowTime":true,"clipListCustomAppearance":{}})"), J(defaults));
  ASSERT_FALSE(both);
  EXPECT_EQ(both.error().message, "列表外观同时包含新旧两套自定义字段，未使用默认值。");
  EXPECT_TRUE(merge_config_with_defaults("PanelConfig.json", "",
                                         J(R"({"ClipListCustomShowTime":true,"clipListCustomAppearance":{}})"),
                                         J(defaults)));

  auto not_text = merge_config_with_defaults("ClipConfig.json", "", J(R"({"ClipListCustomHoverActions":["a"]})"),
                                             J(defaults));
  ASSERT_FALSE(not_text);
  EXPECT_EQ(not_text.error().message, "ClipListCustomHoverActions 必须是字符串。");

  auto empty = merge_config_with_defaults("ClipConfig.json", "", J("{}"), J(defaults));
  ASSERT_TRUE(empty);
  EXPECT_EQ(compact(*empty), defaults);
}

// ---- save merge -----------------------------------------------------------------

std::string save_merge(std::string_view file, std::string_view stored, std::string_view incoming) {
  auto merged = merge_config_for_write(file, "", J(stored), J(incoming));
  return merged ? compact(*merged) : merged.error().message;
}

TEST(SaveMerge, KeepsStoredNamesFormsAndUnknownKeys) {
  EXPECT_EQ(save_merge("ClipConfig.json", R"({"DismissBehavior":1,"Unknown":"x"})",
                       R"({"dismissBehavior":"Fold","maxItemSize":300})"),
            R"({"DismissBehavior":2,"Unknown":"x","MaxItemSize":300})");
  EXPECT_EQ(save_merge("ClipConfig.json", R"({"DismissBehavior":"1"})", R"({"dismissBehavior":"Fold"})"),
            R"({"DismissBehavior":"2"})");
  EXPECT_EQ(save_merge("ClipConfig.json", R"({"DismissBehavior":"edgehide"})", R"({"dismissBehavior":"EdgeHide"})"),
            R"({"DismissBehavior":"edgehide"})");
  EXPECT_EQ(save_merge("ClipConfig.json", R"({"DismissBehavior":"EdgeHide"})", R"({"dismissBehavior":"Fold"})"),
            R"({"DismissBehavior":"Fold"})");
  EXPECT_EQ(save_merge("ClipConfig.json", R"({"DismissBehavior":7})", R"({"dismissBehavior":"Fold"})"),
            "配置 dismissBehavior 枚举值不兼容，未使用默认值。");
  EXPECT_EQ(save_merge("ClipConfig.json", R"({"DismissBehavior":1})", R"({"dismissBehavior":["Fold"]})"),
            "配置 dismissBehavior 枚举值不兼容，未使用默认值。");
  // Numbers the merge leaves alone keep their text.
  EXPECT_EQ(save_merge("UserConfig.json", R"({"A":1.50,"B":1e3})", R"({"A":1.50})"), R"({"A":1.50,"B":1e3})");
}

TEST(SaveMerge, NullsThatStandForDefaults) {
  EXPECT_EQ(save_merge("GlobalConfig.json", R"({"UiThemeMode":null})", R"({"UiThemeMode":"Auto"})"),
            R"({"UiThemeMode":null})");
  EXPECT_EQ(save_merge("GlobalConfig.json", R"({"UiThemeMode":null})", R"({"UiThemeMode":"Dark"})"),
            R"({"UiThemeMode":"Dark"})");
}

TEST(SaveMerge, WindowPositions) {
  EXPECT_EQ(save_merge("PanelConfig.json", R"({"ShowWindowLocation1":5})", R"({"ShowWindowLocation1":"TopLeft"})"),
            R"({"ShowWindowLocation1":1})");
  EXPECT_EQ(save_merge("PanelConfig.json", R"({"ShowWindowLocation1":"5"})", R"({"ShowWindowLocation1":"TopLeft"})"),
            R"({"ShowWindowLocation1":"1"})");
  EXPECT_EQ(save_merge("PanelConfig.json", R"({"ShowWindowLocation1":"CenterScreen"})",
                       R"({"ShowWindowLocation1":"TopLeft"})"),
            R"({"ShowWindowLocation1":"TopLeft"})");
  EXPECT_EQ(save_merge("PanelConfig.json", R"({"ShowWindowLocation1":"c"})", R"({"ShowWindowLocation1":"CenterScreen"})"),
            R"({"ShowWindowLocation1":"c"})");
}

TEST(SaveMerge, NewKeysFollowTheFileStyle) {
  EXPECT_EQ(save_merge("GlobalConfig.json", R"({"UiThemeMode":"Auto"})",
                       R"({"WindowBackgroundColor":"#1","hotkeyShowClipboard":"A","launchAtStartup":true})"),
            R"({"UiThemeMode":"Auto","WindowBackground":"#1","HotkeyClipToggle":"A","LaunchAtStartup":true})");
  EXPECT_EQ(save_merge("UserConfig.json", R"({"a":1})", R"({"newKey":2})"), R"({"a":1,"newKey":2})");
  EXPECT_EQ(save_merge("UserConfig.json", R"({"A":1})", R"({"ßkey":2})"), R"({"A":1,"SSkey":2})");
  EXPECT_EQ(save_merge("ClipConfig.json", R"({"MaxItemSize":1})", R"({"textProcessExpression":"x"})"),
            R"({"MaxItemSize":1,"TextProcessExpresstion":"x"})");
  // A new nested object is written as the new document has it.
  EXPECT_EQ(save_merge("UserConfig.json", R"({"A":1})", R"({"inner":{"x":1}})"), R"({"A":1,"Inner":{"x":1}})");
}

TEST(SaveMerge, ListAppearanceAsFlatKeysInEarlierStyle) {
  const char* stored = R"({"MaxItemSize":1,"ClipListCustomChrome":1,"ClipListCustomHoverActions":"copy, paste"})";
  EXPECT_EQ(save_merge("ClipConfig.json", stored,
                       R"({"clipListCustomAppearance":{"chrome":"flush","layout":"minimal","showTime":false,)"
                       R"("hoverActions":["copy","paste"]}})"),
            R"({"MaxItemSize":1,"ClipListCustomChrome":2,"ClipListCustomHoverActions":"copy, paste",)"
            R"("ClipListCustomLayout":"minimal","ClipListCustomShowTime":false})");
  EXPECT_EQ(save_merge("ClipConfig.json", stored, R"({"clipListCustomAppearance":{"hoverActions":["copy"]}})"),
            R"({"MaxItemSize":1,"ClipListCustomChrome":1,"ClipListCustomHoverActions":"copy"})");
  EXPECT_EQ(save_merge("ClipConfig.json", stored, R"({"clipListCustomAppearance":{"hoverActions":["copy",1]}})"),
            "自定义悬停操作必须是字符串。");
  EXPECT_EQ(save_merge("ClipConfig.json", stored, R"({"clipListCustomAppearance":{"hoverActions":"copy"}})"),
            "自定义悬停操作必须是数组。");

  // Newer style: merged key by key into the stored object, or written as is.
  EXPECT_EQ(save_merge("ClipConfig.json", R"({"maxItemSize":1,"clipListCustomAppearance":{"chrome":1,"x":0}})",
                       R"({"clipListCustomAppearance":{"chrome":"flush"}})"),
            R"({"maxItemSize":1,"clipListCustomAppearance":{"chrome":2,"x":0}})");
  EXPECT_EQ(save_merge("ClipConfig.json", R"({"maxItemSize":1})", R"({"clipListCustomAppearance":{"chrome":"flush"}})"),
            R"({"maxItemSize":1,"clipListCustomAppearance":{"chrome":"flush"}})");
  // Both forms stored: the object is merged, the flat keys stay.
  EXPECT_EQ(save_merge("ClipConfig.json", R"({"ClipListCustomChrome":0,"clipListCustomAppearance":{"chrome":0}})",
                       R"({"clipListCustomAppearance":{"chrome":"flush"}})"),
            R"({"ClipListCustomChrome":0,"clipListCustomAppearance":{"chrome":2}})");
}

TEST(SaveMerge, ListsMatchEntriesById) {
  EXPECT_EQ(save_merge("TextActionData.json",
                       R"({"Actions":[{"Id":1,"Type":2,"Keep":"a"},{"Id":2,"Type":"SingleReplace"}]})",
                       R"({"Actions":[{"Id":2,"Type":"SingleReplace","New":true},{"Id":1,"Type":"SingleReplace"},)"
                       R"({"Id":3,"Type":"Pair"}]})"),
            R"({"Actions":[{"Id":2,"Type":"SingleReplace","New":true},{"Id":1,"Type":2,"Keep":"a"},)"
            R"({"Id":3,"Type":"Pair"}]})");
  // Without ids entries pair by position only when the lengths agree.
  EXPECT_EQ(save_merge("ClipFilterConfig.json", R"({"L":[{"A":1,"X":9}]})", R"({"L":[{"A":2}]})"),
            R"({"L":[{"A":2,"X":9}]})");
  EXPECT_EQ(save_merge("ClipFilterConfig.json", R"({"L":[{"A":1,"X":9}]})", R"({"L":[{"A":2},{"A":3}]})"),
            R"({"L":[{"A":2},{"A":3}]})");
  EXPECT_EQ(save_merge("ClipFilterConfig.json", R"({"L":[1,2,3]})", R"({"L":[4]})"), R"({"L":[4]})");
  // Another type replaces the stored value of a key without an enumeration.
  EXPECT_EQ(save_merge("UserConfig.json", R"({"A":"x","B":1})", R"({"A":{"y":1},"B":[1]})"),
            R"({"A":{"y":1},"B":[1]})");
}

}  // namespace
}  // namespace vantrell
