#include "core/settings/host/settings_form_requests.h"

#include <gtest/gtest.h>

#include "core/host/host_events.h"
#include "core/host/host_test_support.h"
#include "core/settings/host/settings_page_updates.h"
#include "core/json/json_reader.h"
#include "platform/win32_error.h"

namespace vantrell::testing {
namespace {

class SettingsFormRequestsTest : public HostTest {
 protected:
  json::Value params(std::string_view text) { return *json::json_from_slice(text); }
  std::string bytes(std::string_view name) {
    auto read = fs().read_file(paths().configs + "\\" + std::string(name));
    return read ? std::string(read->begin(), read->end()) : std::string("<missing>");
  }
  std::vector<std::string> event_names(const Host& host) {
    std::vector<std::string> names;
    for (const auto& event : take_pending_host_events(host).events) names.push_back(event.name);
    return names;
  }
};

TEST_F(SettingsFormRequestsTest, RefusedUpdatesLeaveFilesRecordsAndEventsAlone) {
  write_config("GlobalConfig.json", R"({"HotkeyQuickPaste":"Alt+Oem3","Other":1})");
  Host host = open();
  const std::string before_quick = bytes("QuickPasteConfig.json");
  event_names(host);

  auto missing = settings_form_update(host, params(R"({"configId": 5, "values": {"ListLimit": 9}})"), {});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, "configId is required.");
  auto unknown = settings_form_update(host, params(R"({"configId": " MENU ", "values": {}})"), {});
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error(), Error::not_found("Unknown config id: MENU"));

  // The third file of the batch is refused (a key given twice up to case): the
  // two before it keep their bytes.
  write_config("GlobalConfig.json", R"({"HotkeyQuickPaste":"a","hotkeyquickpaste":"b"})");
  const std::string before_hotkeys = bytes("GlobalHotkeys.json");
  auto refused = settings_form_update(host, params(R"({"configId": "quickpaste", "values": {"ListLimit": 9}})"), {});
  ASSERT_FALSE(refused);
  EXPECT_EQ(bytes("GlobalConfig.json"), R"({"HotkeyQuickPaste":"a","hotkeyquickpaste":"b"})");
  EXPECT_EQ(bytes("QuickPasteConfig.json"), before_quick);
  EXPECT_EQ(bytes("GlobalHotkeys.json"), before_hotkeys);
  EXPECT_EQ(lock_host_state(*host.shared)->config.quick_paste.list_limit, 25);
  EXPECT_TRUE(event_names(host).empty());
}

TEST_F(SettingsFormRequestsTest, QuickPasteUpdateWritesItsFilesMergedAndAnswersThePage) {
  write_config("GlobalConfig.json", R"({"HotkeyQuickPaste":"Alt+Oem3","Other":1})");
  Host host = open();
  event_names(host);
  auto page = settings_form_update(
      host, params(R"({"configId": " quickpaste ", "values": {"ListLimit": 80, "HotkeyShowClipboard": "Ctrl+Q"}})"),
      {});
  ASSERT_TRUE(page) << page.error().message;
  EXPECT_EQ(*page->find("configId")->as_string(), "quickPaste");
  EXPECT_NE(bytes("QuickPasteConfig.json").find("\"ListLimit\": 50"), std::string::npos)
      << bytes("QuickPasteConfig.json");
  const std::string global = bytes("GlobalConfig.json");
  EXPECT_NE(global.find("\"Other\": 1"), std::string::npos) << global;
  EXPECT_NE(global.find("\"HotkeyClipToggle\": \"Ctrl+Q\""), std::string::npos) << global;
  EXPECT_EQ(lock_host_state(*host.shared)->config.hotkeys.hotkey_show_clipboard, "Ctrl+Q");
  EXPECT_EQ(event_names(host), std::vector<std::string>{"nativeSettingsChanged"});
}

TEST_F(SettingsFormRequestsTest, TextActionWritesNothingAndCatalogueListsTenPages) {
  Host host = open();
  event_names(host);
  auto page = settings_form_update(host, params(R"({"configId": "textAction"})"), {});
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->find("fields")->as_array()->empty());
  EXPECT_TRUE(event_names(host).empty());
  auto catalog = settings_catalog_request(host, json::Value());
  ASSERT_TRUE(catalog);
  EXPECT_EQ(catalog->find("configs")->as_array()->size(), 10u);
}


TEST_F(SettingsFormRequestsTest, GlobalPageWritesBothFilesAndAnnouncesTheHistorySettingsFirst) {
  write_config("GlobalConfig.json", R"({"Kept": true})");
  Host host = open();
  event_names(host);
  auto page = settings_form_update(
      host, params(R"({"configId": "global", "values": {"WindowBackgroundColor": "#FF112233"}})"), {});
  ASSERT_TRUE(page) << page.error().message;
  const std::string global = bytes("GlobalConfig.json");
  EXPECT_NE(global.find("\"UiThemeMode\": \"Custom\""), std::string::npos) << global;
  EXPECT_NE(global.find("\"Kept\": true"), std::string::npos) << global;
  EXPECT_NE(bytes("ClipConfig.json").find("\"uiThemeMode\": \"custom\""), std::string::npos);
  EXPECT_EQ(event_names(host), (std::vector<std::string>{"clipConfigChanged", "nativeSettingsChanged"}));
}

TEST_F(SettingsFormRequestsTest, ClipPageTakesFilterItemsOnlyAsAList) {
  Host host = open();
  const std::string before = bytes("ClipFilterConfig.json");
  ASSERT_TRUE(settings_form_update(host, params(R"({"configId": "clip", "values": {"FilterItems": 5}})"), {}));
  EXPECT_EQ(bytes("ClipFilterConfig.json"), before);

  auto page = settings_form_update(
      host,
      params(R"({"configId": "clip", "values": {"maxItemSize": 300,
                 "FilterItems": "[{\"id\": \"t1\", \"displayName\": \"Mine\", \"type\": \"text\"}]"}})"),
      {});
  ASSERT_TRUE(page) << page.error().message;
  const std::string filters = bytes("ClipFilterConfig.json");
  EXPECT_NE(filters.find("Mine"), std::string::npos) << filters;
  EXPECT_NE(filters.find("\"KorvUrlFilterDefaultAdded\": true"), std::string::npos) << filters;
  auto state = lock_host_state(*host.shared);
  EXPECT_EQ(state->config.clip.max_item_size, 300);
  EXPECT_EQ(state->config.filter_items.front().display_name, "Mine");
}

TEST_F(SettingsFormRequestsTest, FileMenuPageMergesItsFileAndAnnouncesOnce) {
  write_config("FileMenuConfig.json", R"({"KorvCustomPathsVersion": 1, "ShowHiddenFiles": false})");
  Host host = open();
  event_names(host);
  ASSERT_TRUE(
      settings_form_update(host, params(R"({"configId": "menu_file", "values": {"ShowHiddenFiles": true}})"), {}));
  const std::string file = bytes("FileMenuConfig.json");
  EXPECT_NE(file.find("\"ShowHiddenFiles\": true"), std::string::npos) << file;
  EXPECT_NE(file.find("KorvCustomPathsVersion"), std::string::npos) << file;
  EXPECT_EQ(event_names(host), std::vector<std::string>{"nativeSettingsChanged"});
}

TEST_F(SettingsFormRequestsTest, DataLocationWithoutDialogsIsCancelledAndWritesNothing) {
  Host host = open();
  event_names(host);
  ASSERT_TRUE(fs().create_directory_all("C:\\VantrellData").has_value());
  auto page = settings_form_update(
      host, params(R"({"configId": "dataLocation", "values": {"dataFolder": "C:\\VantrellData"}})"), {});
  ASSERT_TRUE(page) << page.error().message;
  const json::Array& messages = *page->find("messages")->as_array();
  ASSERT_EQ(messages.size(), 1u);
  const std::string text = *messages[0].find("text")->as_string();
  EXPECT_TRUE(text == "已取消数据位置更改。" || text == "Data location change canceled.") << text;
  EXPECT_EQ(*messages[0].find("fieldKey")->as_string(), "dataFolder");
  EXPECT_TRUE(event_names(host).empty());
}

TEST_F(SettingsFormRequestsTest, SideEffectsRefusedInKeyboardQaModeBeforeAnythingIsWritten) {
  write_config("GlobalConfig.json", R"({"LaunchAtStartup": true})");
  Host host = open();
  Host qa = clone_host_handle(host);
  qa.keyboard_qa_mode = true;
  event_names(host);
  const std::string clip_before = bytes("ClipConfig.json");
  struct Case {
    std::string_view request;
    std::string_view error;
  };
  for (const Case& c : {
           Case{R"({"configId": "global", "values": {"LaunchAtStartup": false}})",
                "KEYBOARD_QA_SIDE_EFFECT: change sign-in or elevation integration is disabled."},
           Case{R"({"configId": "homeGlobal", "values": {"RunAsAdministrator": true}})",
                "KEYBOARD_QA_SIDE_EFFECT: change sign-in or elevation integration is disabled."},
           Case{R"({"configId": "dataLocation", "values": {"dataFolder": ""}})",
                "KEYBOARD_QA_SIDE_EFFECT: change data location is disabled."},
       }) {
    auto refused = settings_form_update(qa, params(c.request), {});
    ASSERT_FALSE(refused) << c.request;
    EXPECT_EQ(refused.error().message, c.error);
  }
  EXPECT_EQ(bytes("GlobalConfig.json"), R"({"LaunchAtStartup": true})");
  EXPECT_EQ(bytes("ClipConfig.json"), clip_before);
  EXPECT_TRUE(event_names(host).empty());
  // Unchanged sign-in and elevation values go through in the same mode.
  EXPECT_TRUE(settings_form_update(qa, params(R"({"configId": "global", "values": {"UiThemeMode": "Dark"}})"), {}));
}

TEST(RestartAnswer, ReadAsTheDataPageNeedsIt) {
  auto read = [](std::string_view text) { return read_restart_answer(*json::json_from_slice(text)); };
  EXPECT_EQ(read(R"({"ok": true})"), Result<bool>(true));
  EXPECT_EQ(read(R"({"ok": true, "restart": false})"), Result<bool>(false));
  EXPECT_EQ(read(R"({"ok": false})").error().message, "无法启动新实例。");
  EXPECT_EQ(read(R"({"ok": false, "error": "x"})").error().message, "x");
  EXPECT_EQ(read("[]").error().message, "无法启动新实例。");
}

}  // namespace
}  // namespace vantrell::testing
