#include "core/settings/clip_config_loader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/json/json_reader.h"
#include "core/settings/settings_test_support.h"

namespace vantrell {
namespace {

using testing::kConfigFolder;

json::Value J(std::string_view text) {
  auto v = json::json_from_slice(text);
  EXPECT_TRUE(v) << text;
  return v ? *v : json::Value();
}

class ClipConfigLoaderTest : public testing::SettingsFolderTest {
 protected:
  const std::string clip_path = path_of("ClipConfig.json");
};

TEST_F(ClipConfigLoaderTest, MissingFileGivesTheDefaultsWhoseMigrationsAskForARewrite) {
  auto config = load_clip_config(fs(), kConfigFolder);
  ASSERT_TRUE(config) << config.error().message;
  EXPECT_EQ(*config, default_clip_config());
  EXPECT_TRUE(files().empty());
  EXPECT_TRUE(migrate_clip_config(*config));
  EXPECT_TRUE(config->auto_scroll_to_top_default_applied);
  EXPECT_TRUE(config->clip_list_appearance_migrated);
  EXPECT_EQ(config->show_window_location3, "MouseRightBottom");

  ASSERT_TRUE(save_clip_config(io(), clip_path, *config));
  auto reloaded = load_clip_config(fs(), kConfigFolder);
  ASSERT_TRUE(reloaded) << reloaded.error().message;
  EXPECT_EQ(*reloaded, *config);
  EXPECT_FALSE(migrate_clip_config(*reloaded));  // each migration runs once per data root
}

struct LoadCase {
  std::string name;
  std::string bytes;
  std::function<void(const ClipConfigDto&)> check;
};

TEST_F(ClipConfigLoaderTest, StoredValuesAreCompletedAndHeldInRange) {
  const std::vector<LoadCase> cases = {
      {"maxItemSize of 1", R"({"maxItemSize":1})", [](const auto& c) { EXPECT_EQ(c.max_item_size, 1); }},
      {"earlier key spelling", R"({"MaxItemSize":7,"BlackList":"a.exe"})",
       [](const auto& c) {
         EXPECT_EQ(c.max_item_size, 7);
         EXPECT_EQ(c.black_list, "a.exe");
       }},
      {"idle seconds of 0", R"({"autoScrollToTopIdleSeconds":0})",
       [](const auto& c) { EXPECT_EQ(c.auto_scroll_to_top_idle_seconds, 1u); }},
      {"idle seconds of 86400", R"({"autoScrollToTopIdleSeconds":86400})",
       [](const auto& c) { EXPECT_EQ(c.auto_scroll_to_top_idle_seconds, 86400u); }},
      {"idle seconds of 90000", R"({"autoScrollToTopIdleSeconds":90000})",
       [](const auto& c) { EXPECT_EQ(c.auto_scroll_to_top_idle_seconds, 86400u); }},
      {"window position by number", R"({"showWindowLocation":5})",
       [](const auto& c) { EXPECT_EQ(c.show_window_location, "CenterScreen"); }},
      {"nulls of optional values", R"({"autoSortAfterPaste":null,"windowBackground":null})",
       [](const auto& c) {
         EXPECT_FALSE(c.auto_sort_after_paste);
         EXPECT_FALSE(c.window_background);
       }},
      {"partial custom appearance completed from the defaults", R"({"clipListCustomAppearance":{"chrome":"flush"}})",
       [](const auto& c) {
         ASSERT_TRUE(c.clip_list_custom_appearance);
         EXPECT_EQ(c.clip_list_custom_appearance->chrome, "flush");
         EXPECT_EQ(c.clip_list_custom_appearance->layout, "minimal");
       }},
      {"the file's clipMonitorOn is read", R"({"clipMonitorOn":false})",
       [](const auto& c) { EXPECT_FALSE(c.clip_monitor_on); }},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    write("ClipConfig.json", c.bytes);
    auto config = load_clip_config(fs(), kConfigFolder);
    ASSERT_TRUE(config) << config.error().message;
    c.check(*config);
    EXPECT_EQ(read("ClipConfig.json"), c.bytes);
  }
}

struct RefusedCase {
  std::string name;
  std::string bytes;
  std::string message;
  bool prefix_only = false;
};

TEST_F(ClipConfigLoaderTest, FilesThatDoNotFitAreRefusedAndKept) {
  const std::string incompatible = "配置 " + clip_path + " 字段不兼容，未使用默认值：";
  const std::string max_item = "ClipConfig.MaxItemSize 必须至少为 1，未使用默认值。";
  const std::vector<RefusedCase> cases = {
      {"maxItemSize of 0", R"({"maxItemSize":0})", max_item},
      {"negative maxItemSize", R"({"maxItemSize":-5})", max_item},
      {"maxItemSize as text", R"({"maxItemSize":"100"})", incompatible, true},
      {"maxItemSize with a fraction", R"({"maxItemSize":100.0})", incompatible, true},
      {"maxItemSize beyond 32 bits", R"({"maxItemSize":2147483648})", incompatible, true},
      {"switch written as 1", R"({"usingNumberKeyToPaste":1})", incompatible, true},
      {"negative idle seconds", R"({"autoScrollToTopIdleSeconds":-1})", incompatible, true},
      {"custom appearance as a number", R"({"clipListCustomAppearance":5})", incompatible, true},
      {"top level a number", "5", incompatible, true},
      {"two spellings of one setting", R"({"maxItemSize":1,"MaxItemSize":2})",
       "配置字段 maxItemSize 有重复新旧/大小写名称。"},
      {"not JSON", "{", "配置 " + clip_path + " JSON 无效，未使用默认值：", true},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    write("ClipConfig.json", c.bytes);
    auto config = load_clip_config(fs(), kConfigFolder);
    ASSERT_FALSE(config);
    if (c.prefix_only) {
      EXPECT_TRUE(config.error().message.starts_with(c.message)) << config.error().message;
    } else {
      EXPECT_EQ(config.error().message, c.message);
    }
    EXPECT_EQ(read("ClipConfig.json"), c.bytes);
  }
}

struct MigrationCase {
  std::string name;
  std::function<void(ClipConfigDto&)> setup;  // on a record whose migrations already ran
  bool rewrite;
  std::function<void(const ClipConfigDto&)> check;
};

ClipConfigDto migrated_record() {
  ClipConfigDto config = default_clip_config();
  EXPECT_TRUE(migrate_clip_config(config));
  return config;
}

TEST(ClipConfigMigration, WhichChangesAskForARewrite) {
  const std::vector<MigrationCase> cases = {
      {"nothing to do", [](ClipConfigDto&) {}, false, [](const auto&) {}},
      {"auto scroll switched on once",
       [](ClipConfigDto& c) {
         c.auto_scroll_to_top = false;
         c.auto_scroll_to_top_default_applied = false;
       },
       true, [](const auto& c) { EXPECT_TRUE(c.auto_scroll_to_top); }},
      {"auto scroll left off once applied", [](ClipConfigDto& c) { c.auto_scroll_to_top = false; }, false,
       [](const auto& c) { EXPECT_FALSE(c.auto_scroll_to_top); }},
      {"Minimal display without a slot",
       [](ClipConfigDto& c) {
         c.clip_list_display_mode = "Minimal";
         c.clip_list_appearance_slot.reset();
         c.clip_list_appearance_migrated = false;
       },
       true,
       [](const auto& c) {
         EXPECT_EQ(c.clip_list_appearance_slot, "simple");
         EXPECT_TRUE(c.clip_list_appearance_migrated);
       }},
      {"minimal display with the custom slot",
       [](ClipConfigDto& c) {
         c.clip_list_display_mode = "minimal";
         c.clip_list_appearance_slot = "custom";
         c.clip_list_appearance_migrated = false;
       },
       true,
       [](const auto& c) {
         EXPECT_EQ(c.clip_list_appearance_slot, "custom");
         EXPECT_TRUE(c.clip_list_appearance_migrated);
       }},
      {"display mode with a leading space",
       [](ClipConfigDto& c) {
         c.clip_list_display_mode = " minimal";
         c.clip_list_appearance_slot = "STANDARD";
         c.clip_list_appearance_migrated = false;
       },
       true, [](const auto& c) { EXPECT_EQ(c.clip_list_appearance_slot, "STANDARD"); }},
      {"edge hide off with EdgeHide",
       [](ClipConfigDto& c) {
         c.enable_edge_hide = false;
         c.dismiss_behavior = "EdgeHide";
       },
       true, [](const auto& c) { EXPECT_EQ(c.dismiss_behavior, "Hide"); }},
      {"edge hide off with an unknown behaviour",
       [](ClipConfigDto& c) {
         c.enable_edge_hide = false;
         c.dismiss_behavior = "vanish";
       },
       true, [](const auto& c) { EXPECT_EQ(c.dismiss_behavior, "Hide"); }},
      {"edge hide off with FOLD",
       [](ClipConfigDto& c) {
         c.enable_edge_hide = false;
         c.dismiss_behavior = "FOLD";
       },
       false, [](const auto& c) { EXPECT_EQ(c.dismiss_behavior, "FOLD"); }},
      {"edge hide on keeps an unknown behaviour", [](ClipConfigDto& c) { c.dismiss_behavior = "vanish"; }, false,
       [](const auto& c) { EXPECT_EQ(c.dismiss_behavior, "vanish"); }},
      {"respelled first position alone",
       [](ClipConfigDto& c) { c.show_window_location = "mouserightbottom"; }, false,
       [](const auto& c) { EXPECT_EQ(c.show_window_location, "MouseRightBottom"); }},
      {"second position differs", [](ClipConfigDto& c) { c.show_window_location2 = "TopLeft"; }, true,
       [](const auto& c) { EXPECT_EQ(c.show_window_location2, "MouseRightBottom"); }},
      {"per-trigger positions on", [](ClipConfigDto& c) { c.use_per_trigger_show_window_location = true; }, true,
       [](const auto& c) { EXPECT_FALSE(c.use_per_trigger_show_window_location); }},
  };
  for (const MigrationCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClipConfigDto config = migrated_record();
    c.setup(config);
    EXPECT_EQ(migrate_clip_config(config), c.rewrite);
    c.check(config);
  }
}

TEST(ClipConfigMigration, WindowPositionsFollowTheFirst) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"5", "CenterScreen"}, {"centerscreen", "CenterScreen"}, {"somewhere", "MouseRightBottom"}, {"", "MouseRightBottom"}};
  for (const auto& [stored, name] : cases) {
    SCOPED_TRACE(stored);
    ClipConfigDto config;
    config.show_window_location = stored;
    config.show_window_location2 = "TopLeft";
    config.use_per_trigger_show_window_location = true;
    normalize_show_window_locations(config);
    EXPECT_EQ(config.show_window_location, name);
    EXPECT_EQ(config.show_window_location2, name);
    EXPECT_EQ(config.show_window_location3, name);
    EXPECT_FALSE(config.use_per_trigger_show_window_location);
  }
}

TEST(ClipConfigFileValue, LeavesOutTheCaptureSwitch) {
  ClipConfigDto config;
  config.clip_monitor_on = false;
  const json::Value value = clip_config_file_value(config);
  EXPECT_EQ(value.find("clipMonitorOn"), nullptr);
  EXPECT_EQ(value.as_object()->size(), 55u);
  EXPECT_EQ(value.as_object()->members().front().key, "usingNumberKeyToPaste");
}

TEST_F(ClipConfigLoaderTest, FailedSaveKeepsTheStoredFile) {
  write("ClipConfig.json", "{}");
  ASSERT_TRUE(fs().set_attributes(clip_path, platform::kAttrReadonly));
  EXPECT_FALSE(save_clip_config(io(), clip_path, default_clip_config()));
  EXPECT_EQ(read("ClipConfig.json"), "{}");
}

TEST(FilterItems, ElementsAreCompletedAndReadStrictly) {
  const json::Value defaults = default_filter_item_value();
  EXPECT_EQ(read_filter_item(J("5"), defaults).error().message, "ClipFilterConfig 包含非对象分类。");
  EXPECT_EQ(read_filter_item(J("[]"), defaults).error().message, "ClipFilterConfig 包含非对象分类。");

  auto partial = read_filter_item(J(R"({"Id":"t1","displayName":"Mine"})"), defaults);
  ASSERT_TRUE(partial) << partial.error().message;
  EXPECT_EQ(partial->id, "t1");
  EXPECT_EQ(partial->display_name, "Mine");
  EXPECT_EQ(partial->type, "");
  EXPECT_EQ(partial->item_type, 0);
  EXPECT_EQ(partial->icon, "");

  auto wrong = read_filter_item(J(R"({"itemType":"2"})"), defaults);
  ASSERT_FALSE(wrong);
  EXPECT_TRUE(wrong.error().message.starts_with("剪贴板分类字段不兼容：")) << wrong.error().message;
}

}  // namespace
}  // namespace vantrell
