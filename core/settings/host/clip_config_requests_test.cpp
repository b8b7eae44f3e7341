#include "core/settings/host/clip_config_requests.h"

#include <gtest/gtest.h>

#include "core/host/host_events.h"
#include "core/host/host_test_support.h"
#include "core/json/json_reader.h"

namespace vantrell::testing {
namespace {

class ClipConfigRequestsTest : public HostTest {
 protected:
  json::Value params(std::string_view text) { return *json::json_from_slice(text); }
  std::string bytes(std::string_view name) {
    auto read = fs().read_file(paths().configs + "\\" + std::string(name));
    return read ? std::string(read->begin(), read->end()) : std::string("<missing>");
  }
  std::vector<HostEvent> events(const Host& host) { return take_pending_host_events(host).events; }
};

TEST_F(ClipConfigRequestsTest, ViewOverlaysGlobalValuesAndHidesBookkeeping) {
  write_config("GlobalConfig.json", R"({"UiThemeMode": "Dark", "WindowBackgroundImagePath": ""})");
  write_config("ClipConfig.json",
               R"({"clipListAppearanceSlot": "custom", "clipListCustomAppearance": null, "showWindowLocation2": "NA"})");
  Host host = open();
  const json::Value view = clip_config_view(host);
  EXPECT_EQ(*view.find("uiThemeMode")->as_string(), "dark");
  EXPECT_TRUE(view.find("windowBackgroundImage")->is_null());
  EXPECT_EQ(*view.find("clipListDisplayMode")->as_string(), "minimal");
  EXPECT_EQ(*view.find("clipListCustomAppearance")->find("layout")->as_string(), "minimal");
  for (std::string_view key : {"showWindowLocation2", "showWindowLocation3", "clipListAppearanceMigrated",
                               "autoScrollToTopDefaultApplied", "usePerTriggerShowWindowLocation"}) {
    EXPECT_EQ(view.find(key), nullptr) << key;
  }
  EXPECT_NE(view.find("showWindowLocation"), nullptr);
  EXPECT_EQ(view.find("pinnedItemCount")->as_i64(), 0);
  EXPECT_EQ(current_ui_language(host), UiLanguage::System);
}

TEST_F(ClipConfigRequestsTest, RequestModeUpdateWritesBothFilesThenAdoptsAndAnnounces) {
  write_config("GlobalConfig.json", R"({"Other": 1})");
  Host host = open();
  events(host);
  auto done = clip_config_update(
      host, params(R"({"uiThemeMode": " DARK ", "uiLanguage": "EN-US", "allowDuplicateCopy": true, "blackList": "x"})"),
      {});
  ASSERT_TRUE(done) << done.error().message;
  EXPECT_EQ(*done->find("ok")->as_bool(), true);
  const std::string clip = bytes("ClipConfig.json");
  EXPECT_NE(clip.find("\"uiThemeMode\": \"dark\""), std::string::npos) << clip;
  EXPECT_EQ(clip.find("clipMonitorOn"), std::string::npos) << clip;
  const std::string global = bytes("GlobalConfig.json");
  EXPECT_NE(global.find("\"UiThemeMode\": \"Dark\""), std::string::npos) << global;
  EXPECT_NE(global.find("\"UiLanguage\": \"en\""), std::string::npos) << global;
  EXPECT_NE(global.find("\"Other\": 1"), std::string::npos) << global;
  {
    auto state = lock_host_state(*host.shared);
    EXPECT_TRUE(state->capture_settings.allow_duplicate_copy->load());
    EXPECT_EQ(state->capture_settings.black_list->get(), "");  // request mode leaves the block list alone
    EXPECT_EQ(state->config.global.global.ui_language, "en");
  }
  auto sent = events(host);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].name, "clipConfigChanged");
  EXPECT_EQ(*sent[0].payload.find("clipMonitorOn")->as_bool(), true);
}

TEST_F(ClipConfigRequestsTest, BadUpdatesAnswerTheirTextAndChangeNothing) {
  Host host = open();
  events(host);
  auto missing = clip_config_update(host, json::Value(), {});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, "Request body is required.");

  // The second file of the batch is refused: the first keeps its bytes.
  write_config("ClipConfig.json", R"({"maxItemSize": 100})");
  write_config("GlobalConfig.json", R"({"UiLanguage": "en", "uilanguage": "zh"})");
  auto refused = clip_config_update(host, params(R"({"uiLanguage": "zh", "allowDuplicateCopy": true})"), {});
  ASSERT_FALSE(refused);
  EXPECT_EQ(bytes("ClipConfig.json"), R"({"maxItemSize": 100})");
  EXPECT_FALSE(lock_host_state(*host.shared)->capture_settings.allow_duplicate_copy->load());
  EXPECT_TRUE(events(host).empty());

  Host qa = clone_host_handle(host);
  qa.keyboard_qa_mode = true;
  write_config("GlobalConfig.json", R"({})");
  lock_host_state(*host.shared)->config.clip.use_win_v_shortcut = true;
  auto win_v = clip_config_update(qa, params(R"({})"), {});
  ASSERT_FALSE(win_v);
  EXPECT_EQ(win_v.error().message, "KEYBOARD_QA_SIDE_EFFECT: change system Win+V integration is disabled.");
  EXPECT_TRUE(events(host).empty());

  // Not an object: no key, but the files are rewritten and listeners told.
  lock_host_state(*host.shared)->config.clip.use_win_v_shortcut = false;
  auto array = clip_config_update(host, params("[1, 2]"), {});
  ASSERT_TRUE(array) << array.error().message;
  EXPECT_EQ(events(host).size(), 1u);
}

TEST_F(ClipConfigRequestsTest, FormModeLowerMaximumAsksTheNextTrimToGoAhead) {
  Host host = open();
  std::vector<ConfigFileEntry> pending;
  std::unique_lock write_lock(config_write_lock());
  ASSERT_TRUE(apply_clip_config_patch(host, params(R"({"maxItemSize": 0, "showWindowLocation": "TopLeft"})"),
                                      ClipPatchMode::Form, pending, {}));
  auto state = lock_host_state(*host.shared);
  EXPECT_EQ(state->config.clip.max_item_size, 1);
  EXPECT_EQ(state->max_item_size, 1);
  EXPECT_TRUE(state->bulk_trim_acknowledged);
  EXPECT_EQ(state->config.clip.show_window_location2, "TopLeft");
}

}  // namespace
}  // namespace vantrell::testing
