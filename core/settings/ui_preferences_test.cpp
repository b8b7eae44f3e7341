#include "core/settings/ui_preferences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json/json_writer.h"
#include "platform/sim/temp_drive.h"

namespace vantrell {
namespace {

using Colors = std::vector<std::string>;

class UiPreferencesTest : public ::testing::Test {
 protected:
  UiPreferences load_with(std::string_view bytes) {
    EXPECT_TRUE(drive_.fs().write_file("C:\\vant-rell-ui-preferences.json", bytes));
    return load_ui_preferences(drive_.fs(), "C:\\");
  }
  platform::sim::TempDrive drive_;
};

TEST_F(UiPreferencesTest, FileFormsAndFaults) {
  EXPECT_EQ(load_ui_preferences(drive_.fs(), "C:\\"), UiPreferences{});

  UiPreferences exit_only;
  exit_only.close_behavior = "ExitApplication";
  UiPreferences full;
  full.close_behavior = "Whatever";
  full.show_tray_icon = false;
  full.recent_colors = {"#ff0000", "junk"};

  const std::vector<std::pair<std::string, UiPreferences>> cases = {
      {R"({"closeBehavior":"ExitApplication"})", exit_only},
      {R"(["ExitApplication"])", exit_only},
      {" \t\r\n[\"ExitApplication\"] \n", exit_only},
      {R"({"closeBehavior":"Whatever","showTrayIcon":false,"recentColors":["#ff0000","junk"],"other":{}})", full},
      {R"(["Whatever",false,["#ff0000","junk"]])", full},
      // Any fault loses all three values.
      {R"({"closeBehavior":"ExitApplication","showTrayIcon":"yes"})", UiPreferences{}},
      {"\xEF\xBB\xBF" R"({"closeBehavior":"ExitApplication"})", UiPreferences{}},
      {R"({"closeBehavior":"ExitApplication"} x)", UiPreferences{}},
      {R"({"closeBehavior":null})", UiPreferences{}},
      {R"({"closeBehavior":"ExitApplication","closeBehavior":"ExitApplication"})", UiPreferences{}},
      {R"(["ExitApplication",true,[],1])", UiPreferences{}},
      {R"({"closeBehavior":"ExitApplication","recentColors":["#ff0000",5]})", UiPreferences{}},
      {"5", UiPreferences{}},
      {"", UiPreferences{}},
  };
  for (const auto& [bytes, expected] : cases) {
    SCOPED_TRACE(bytes);
    EXPECT_EQ(load_with(bytes), expected);
  }
}

TEST(RecentColors, AcceptedFormsAreNormalised) {
  const std::vector<std::pair<std::string, std::string>> accepted = {
      {" #a1b2c3 ", "#FFA1B2C3"}, {"#80ff0000", "#80FF0000"}, {"\u3000#000000\t", "#FF000000"}};
  for (const auto& [input, stored] : accepted) {
    Colors colors;
    EXPECT_TRUE(add_recent_color(colors, input)) << input;
    EXPECT_EQ(colors, Colors{stored});
  }
  for (std::string_view rejected : {"#abc", "#12345g", "a1b2c3", "#1234567", "", "#", "# 123456"}) {
    Colors colors = {"#FF000000"};
    EXPECT_FALSE(add_recent_color(colors, rejected)) << rejected;
    EXPECT_EQ(colors, Colors{"#FF000000"});
  }
}

TEST(RecentColors, OrderDuplicatesAndLimit) {
  Colors colors;
  EXPECT_TRUE(add_recent_color(colors, "#00ff00"));
  EXPECT_TRUE(add_recent_color(colors, "#123456"));
  EXPECT_TRUE(add_recent_color(colors, "#FF00FF00"));  // the eight-digit form of the first
  EXPECT_EQ(colors, (Colors{"#FF00FF00", "#FF123456"}));
  EXPECT_TRUE(add_recent_color(colors, "#ff00ff00"));  // already the newest: still accepted
  EXPECT_EQ(colors, (Colors{"#FF00FF00", "#FF123456"}));

  colors.clear();
  for (int i = 1; i <= 9; ++i) ASSERT_TRUE(add_recent_color(colors, "#00000" + std::to_string(i)));
  ASSERT_EQ(colors.size(), 8u);
  EXPECT_EQ(colors.front(), "#FF000009");
  EXPECT_EQ(colors.back(), "#FF000002");  // the oldest was dropped
  ASSERT_TRUE(add_recent_color(colors, "#000005"));
  EXPECT_EQ(colors.front(), "#FF000005");
  EXPECT_EQ(colors.size(), 8u);
}

TEST(RecentColors, RebuiltFromTheFileInItsOrder) {
  EXPECT_EQ(rebuild_recent_colors({"#ff0000", "bad", "#FFFF0000", "#00ff00"}), (Colors{"#FFFF0000", "#FF00FF00"}));
  Colors many;
  for (int i = 1; i <= 10; ++i) many.push_back("#00000" + std::to_string(i % 10));
  const Colors rebuilt = rebuild_recent_colors(many);
  ASSERT_EQ(rebuilt.size(), 8u);
  EXPECT_EQ(rebuilt.front(), "#FF000001");
  EXPECT_EQ(rebuilt.back(), "#FF000008");
}

TEST(UiPreferencesValue, KeysInOrder) {
  UiPreferences preferences;
  preferences.recent_colors = {"#FF000000"};
  EXPECT_EQ(json::json_to_vec(ui_preferences_to_value(preferences)),
            R"({"closeBehavior":"MinimizeToTray","showTrayIcon":true,"recentColors":["#FF000000"]})");
}

}  // namespace
}  // namespace vantrell
