#include "core/settings/clip_config_updates.h"

#include <gtest/gtest.h>

#include "core/json/json_reader.h"

namespace vantrell {
namespace {

json::Value parse(std::string_view text) { return *json::json_from_slice(text); }

ClipConfigDto patched(std::string_view values, ClipPatchMode mode, ClipConfigDto config = default_clip_config()) {
  apply_clip_config_keys(config, parse(values), mode);
  return config;
}

TEST(ClipConfigKeys, NumbersAreNormalisedInRequestModeAndTakenInFormMode) {
  struct Case {
    std::string_view values;
    std::int32_t request_height;
    std::int32_t form_height;
  };
  for (const Case& c : {Case{R"({"clipListImagePreviewMaxHeightPx": 0})", 160, 0},
                        Case{R"({"clipListImagePreviewMaxHeightPx": 20})", 40, 20},
                        Case{R"({"clipListImagePreviewMaxHeightPx": 1000})", 640, 1000},
                        Case{R"({"clipListImagePreviewMaxHeightPx": "90"})", 160, 160}}) {
    EXPECT_EQ(patched(c.values, ClipPatchMode::Request).clip_list_image_preview_max_height_px, c.request_height)
        << c.values;
    EXPECT_EQ(patched(c.values, ClipPatchMode::Form).clip_list_image_preview_max_height_px, c.form_height)
        << c.values;
  }
  EXPECT_EQ(patched(R"({"maxItemSize": 0})", ClipPatchMode::Form).max_item_size, 1);
  EXPECT_EQ(patched(R"({"maxItemSize": 0})", ClipPatchMode::Request).max_item_size, 100);
  EXPECT_FALSE(patched(R"({"useWinVShortcut": true})", ClipPatchMode::Request).use_win_v_shortcut);
  EXPECT_EQ(patched(R"({"blackList": "a.exe"})", ClipPatchMode::Request).black_list, "");
  EXPECT_EQ(patched(R"({"blackList": "a.exe"})", ClipPatchMode::Form).black_list, "a.exe");
}

TEST(ClipConfigKeys, ExecuteModeFromNumbersAndTexts) {
  struct Case {
    std::string_view values;
    std::int32_t request;
    std::int32_t form;
  };
  for (const Case& c : {Case{R"({"clipListExecuteMode": 5})", 1, 3}, Case{R"({"clipListExecuteMode": 2})", 2, 2},
                        Case{R"({"clipListExecuteMode": -4})", 1, 1},
                        Case{R"({"ClipListExecuteMode": "DoubleClickOnly"})", 3, 3},
                        Case{R"({"clipListExecuteMode": " doubleclickonly "})", 1, 1},
                        Case{R"({"clipListExecuteMode": "copyThenDoubleClickPaste"})", 2, 2}}) {
    EXPECT_EQ(patched(c.values, ClipPatchMode::Request).clip_list_execute_mode, c.request) << c.values;
    EXPECT_EQ(patched(c.values, ClipPatchMode::Form).clip_list_execute_mode, c.form) << c.values;
  }
}

TEST(ClipConfigKeys, DismissBehaviourAndEdgeHide) {
  ClipConfigDto fold = patched(R"({"dismissBehavior": "fold"})", ClipPatchMode::Request);
  EXPECT_EQ(fold.dismiss_behavior, "Fold");
  EXPECT_FALSE(fold.enable_edge_hide);
  ClipConfigDto later_wins = patched(R"({"dismissBehavior": "edgehide", "enableEdgeHide": false})",
                                     ClipPatchMode::Request);
  EXPECT_EQ(later_wins.dismiss_behavior, "Hide");
  EXPECT_FALSE(later_wins.enable_edge_hide);
  EXPECT_EQ(patched(R"({"dismissBehavior": "sideways"})", ClipPatchMode::Form,
                    patched(R"({"dismissBehavior": "fold"})", ClipPatchMode::Form))
                .dismiss_behavior,
            "EdgeHide");
  EXPECT_EQ(patched(R"({"dismissBehavior": "sideways"})", ClipPatchMode::Request, fold).dismiss_behavior, "Fold");
}

TEST(ClipConfigKeys, ThemeLanguageAndLookupRule) {
  EXPECT_EQ(patched(R"({"uiThemeMode": "DARK"})", ClipPatchMode::Request).ui_theme_mode, "dark");
  EXPECT_EQ(patched(R"({"uiThemeMode": "system"})", ClipPatchMode::Request).ui_theme_mode, "auto");
  EXPECT_EQ(patched(R"({"uiThemeMode": "DARK"})", ClipPatchMode::Form).ui_theme_mode, "DARK");
  EXPECT_EQ(patched(R"({"uiLanguage": "  EN-US "})", ClipPatchMode::Request).ui_language, "en");
  EXPECT_EQ(patched(R"({"UiLanguage": "klingon"})", ClipPatchMode::Form).ui_language, "system");
  // The camelCase key decides whenever it is present, even with a wrong type.
  EXPECT_TRUE(patched(R"({"clipMonitorOn": "no"})", ClipPatchMode::Request).clip_monitor_on);
  EXPECT_FALSE(patched(R"({"ClipMonitorOn": false})", ClipPatchMode::Request).clip_monitor_on);
  EXPECT_TRUE(patched(R"({"clipMonitorOn": "no", "ClipMonitorOn": false})", ClipPatchMode::Request).clip_monitor_on);
  EXPECT_EQ(patched(R"([1, 2])", ClipPatchMode::Request), default_clip_config());
}

TEST(ClipConfigKeys, FormModeTakesTextsAndNormalisesWindowLocation) {
  ClipConfigDto form = patched(
      R"({"showWindowLocation": "centerscreen", "windowBackgroundImage": "", "TextProcessExpression": "b",
          "textProcessExpresstion": 5, "TextProcessExpresstion": "a"})",
      ClipPatchMode::Form);
  EXPECT_EQ(form.show_window_location, "CenterScreen");
  EXPECT_EQ(form.show_window_location3, "CenterScreen");
  EXPECT_FALSE(form.window_background_image);
  EXPECT_EQ(form.text_process_expression, "a");
  EXPECT_EQ(patched(R"({"showWindowLocation": "nowhere"})", ClipPatchMode::Form).show_window_location2,
            "MouseRightBottom");
}

TEST(ListAppearanceUpdate, SlotsCustomAppearanceAndDisplayMode) {
  ClipConfigDto custom = patched(
      R"({"clipListAppearanceSlot": " Custom ", "clipListCustomAppearance": {"layout": "Minimal", "chrome": "square",
          "hoverActions": ["Pin", "pin", " edit ", "share", 5, ""]}})",
      ClipPatchMode::Request);
  EXPECT_EQ(custom.clip_list_appearance_slot, "custom");
  EXPECT_TRUE(custom.clip_list_appearance_migrated);
  EXPECT_EQ(custom.clip_list_display_mode, "minimal");
  EXPECT_EQ(custom.clip_list_custom_appearance->chrome, "rounded");
  EXPECT_EQ(custom.clip_list_custom_appearance->hover_actions, (std::vector<std::string>{"pin", "edit"}));

  ClipConfigDto wide = patched(
      R"({"clipListAppearanceSlot": "custom", "clipListCustomAppearance": {"layout": "wide", "chrome": 4}})",
      ClipPatchMode::Request, custom);
  EXPECT_EQ(wide.clip_list_display_mode, "standard");
  EXPECT_EQ(wide.clip_list_custom_appearance->chrome, "rounded");

  ClipConfigDto simple = patched(R"({"clipListAppearanceSlot": "simple"})", ClipPatchMode::Request, custom);
  EXPECT_EQ(simple.clip_list_display_mode, "minimal");
  EXPECT_EQ(simple.clip_list_custom_appearance, custom.clip_list_custom_appearance);

  ClipConfigDto blank = patched(R"({"clipListAppearanceSlot": "  ", "clipListDisplayMode": " MINIMAL "})",
                                ClipPatchMode::Request);
  EXPECT_EQ(blank.clip_list_appearance_slot, "standard");
  EXPECT_EQ(blank.clip_list_display_mode, "minimal");
  EXPECT_EQ(patched(R"({"clipListAppearanceSlot": "compact"})", ClipPatchMode::Request).clip_list_appearance_slot,
            "standard");
}

TEST(AutoScrollUpdate, IdleSecondsBounds) {
  struct Case {
    std::string_view value;
    std::uint32_t seconds;
  };
  for (const Case& c : {Case{"-5", 1}, Case{"0", 1}, Case{"86401", 86400}, Case{"30.5", 60},
                        Case{"18446744073709551615", 86400}, Case{"\"45\"", 60}}) {
    ClipConfigDto config = default_clip_config();
    apply_auto_scroll_update(config, parse(std::string(R"({"autoScrollToTopIdleSeconds": )") + std::string(c.value) + "}"));
    EXPECT_EQ(config.auto_scroll_to_top_idle_seconds, c.seconds) << c.value;
  }
  ClipConfigDto config = default_clip_config();
  apply_auto_scroll_update(config, parse(R"({"autoScrollToTop": "false"})"));
  EXPECT_TRUE(config.auto_scroll_to_top);
  EXPECT_EQ(normalize_theme_mode(" DARK "), "Dark");
  EXPECT_EQ(normalize_theme_mode("system"), "Auto");
}

}  // namespace
}  // namespace vantrell
