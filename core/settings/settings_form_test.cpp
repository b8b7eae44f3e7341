#include "core/settings/settings_form.h"

#include <gtest/gtest.h>

#include "core/json/json_reader.h"
#include "core/json/json_writer.h"

namespace vantrell::settings_form {
namespace {

json::Value parse(std::string_view text) { return *json::json_from_slice(text); }

TEST(QuickPasteFormValues, ClampsAndSkipsWrongTypes) {
  struct Case {
    const char* values;
    std::int32_t QuickPasteConfig::*field;
    std::int32_t expected;
  };
  const Case cases[] = {
      {R"({"ListLimit": 1})", &QuickPasteConfig::list_limit, 3},
      {R"({"ListLimit": 80})", &QuickPasteConfig::list_limit, 50},
      {R"({"ListLimit": 2.5})", &QuickPasteConfig::list_limit, 25},
      {R"({"ListLimit": "10"})", &QuickPasteConfig::list_limit, 25},
      {R"({"ListLimit": 1e1})", &QuickPasteConfig::list_limit, 25},
      {R"({"MaxQueueLength": 0})", &QuickPasteConfig::max_queue_length, 1},
      {R"({"MaxQueueLength": -5})", &QuickPasteConfig::max_queue_length, 50},
      {R"({"MaxQueueLength": 49})", &QuickPasteConfig::max_queue_length, 49},
      {R"({"SessionIdleSeconds": 5})", &QuickPasteConfig::session_idle_seconds, 10},
      {R"({"SessionIdleSeconds": 11})", &QuickPasteConfig::session_idle_seconds, 11},
      {R"({"SessionIdleSeconds": -1})", &QuickPasteConfig::session_idle_seconds, 600},
      {R"({"SelectionMemorySeconds": -3})", &QuickPasteConfig::selection_memory_seconds, 0},
      {R"({"BurstGapSeconds": 301})", &QuickPasteConfig::burst_gap_seconds, 300},
  };
  for (const Case& c : cases) {
    QuickPasteConfig config;
    apply_quick_paste_form_values(config, parse(c.values));
    EXPECT_EQ(config.*c.field, c.expected) << c.values;
  }
  QuickPasteConfig config;
  apply_quick_paste_form_values(config, parse(R"({"MouseWheelTrigger": "X1", "RememberSelection": 0})"));
  apply_quick_paste_form_values(config, parse("[1]"));
  EXPECT_EQ(config, QuickPasteConfig{});
}

TEST(HotkeyFormValues, ToggleKeyTakesPrecedenceAndTextsAreCanonical) {
  auto canonical = [](std::string_view text) { return text == "nonsense" ? std::string() : std::string("<").append(text).append(">"); };
  GlobalHotkeys hotkeys;
  apply_hotkey_form_values(hotkeys, parse(R"({"HotkeyShowClipboard": "Ctrl+Oem3"})"), canonical);
  EXPECT_EQ(hotkeys.hotkey_show_clipboard, "<Ctrl+Oem3>");
  apply_hotkey_form_values(hotkeys, parse(R"({"HotkeyClipToggle": null, "HotkeyShowClipboard": "Alt+Oem3"})"),
                           canonical);
  EXPECT_EQ(hotkeys.hotkey_show_clipboard, "<Ctrl+Oem3>");
  apply_hotkey_form_values(hotkeys, parse(R"({"HotkeySuperMenu": "nonsense"})"), canonical);
  EXPECT_EQ(hotkeys.hotkey_super_menu, "");
}

class SettingsFormPages : public ::testing::Test {
 protected:
  json::Value page(std::string_view id, UiLanguage language = UiLanguage::English) {
    return build_settings_form(id, {clip_, quick_paste_, hotkeys_, std::nullopt, global_}, language);
  }
  ClipConfigDto clip_;
  QuickPasteConfig quick_paste_;
  GlobalHotkeys hotkeys_;
  GlobalSettingsBundle global_;
};

TEST_F(SettingsFormPages, IdsAreComparedExactlyAndUnknownOnesAnswerTheGlobalPage) {
  json::Value clip = page("Clip");
  EXPECT_EQ(*clip.find("configId")->as_string(), "Clip");
  EXPECT_EQ(*clip.find("configLabel")->as_string(), "Global");
  json::Value hotkeys = page("hotkeys", UiLanguage::Chinese);
  EXPECT_EQ(*hotkeys.find("configId")->as_string(), "hotkeys");
  EXPECT_EQ(*hotkeys.find("configLabel")->as_string(), "触发");
  EXPECT_EQ(hotkeys.find("fields")->as_array()->size(), 6u);
  EXPECT_EQ(json::json_to_vec(page("textAction")),
            R"({"configId":"textAction","configLabel":"Text actions","fields":[],"messages":[]})");
}

TEST_F(SettingsFormPages, ClipPageOrdersBoundsAndDerivedValues) {
  clip_.dismiss_behavior = "EdgeHide";
  clip_.clip_list_execute_mode = 0;
  const json::Value clip_page = page("clip");
  const json::Array& fields = *clip_page.find("fields")->as_array();
  ASSERT_EQ(fields.size(), 28u);
  std::vector<std::int64_t> orders;
  for (const json::Value& field : fields) {
    ASSERT_EQ(field.as_object()->size(), 15u);
    orders.push_back(*field.find("order")->as_i64());
  }
  EXPECT_EQ(orders, (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7, 8, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
                                                19, 20, 21, 22, 23, 24, 25, 26}));
  EXPECT_EQ(json::json_to_vec(fields[2]),
            R"({"key":"MaxItemSize","label":"History item limit","description":"Limits unpinned history only. )"
            R"(Older unpinned items are cleaned up about every 10 seconds. Lowering the limit asks for confirmation )"
            R"(before permanently deleting excess items.","group":"Behavior","inputType":"number","order":3,"min":1,)"
            R"("max":null,"step":1,"presets":[25.0,100.0,500.0,9999.0],"options":[],"selectionItems":[],)"
            R"("stretchControl":true,"formEditor":"numberPresets","value":100})");
  EXPECT_EQ(*fields[4].find("value")->as_string(), "edgehide");
  EXPECT_EQ(*fields[21].find("value")->as_string(), "singleclickpaste");
  EXPECT_EQ(*fields[20].find("description")->as_string(),
            "Use number keys on the keyboard or numpad.\n1 pastes the first item.\n9 pastes the ninth item.\n0 "
            "pastes the tenth item.");
}

TEST(SettingsCatalog, TenPagesWithoutTheStartupPage) {
  const json::Value catalog = settings_catalog(UiLanguage::Chinese);
  const json::Array& configs = *catalog.find("configs")->as_array();
  ASSERT_EQ(configs.size(), 10u);
  EXPECT_EQ(json::json_to_vec(configs[0]), R"({"id":"global","label":"全局"})");
  EXPECT_EQ(json::json_to_vec(configs[9]), R"({"id":"textAction","label":"文本操作"})");
}

}  // namespace
}  // namespace vantrell::settings_form
