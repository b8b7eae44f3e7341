#include "core/verbs/settings_pages.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

TEST(SettingsPages, NormalisesAndRoutesPageWords) {
  const struct {
    std::string_view page;
    bool known;
    std::string_view route;
  } cases[] = {
      {" About\t", true, "/main/settings/about"},
      {"menu.file", true, "/main/settings/menu_file"},
      {"MENU_FILE", true, "/main/settings/menu_file"},
      {"text.actions", false, "/main/settings"},
      {"text_actions", false, "/main/settings"},
      {"textActions", true, "/main/settings/textActions"},
      {"textAction", true, "/main/settings/textAction"},
      {"", false, "/main/settings"},
      {"hotkeys", true, "/main/settings/trigger"},
      {"trigger", true, "/main/settings/trigger"},
      {"lan", true, "/main/settings/devices"},
      {"DeviceSync", true, "/main/settings/devices"},
      {"quickPaste", true, "/main/settings/quickPaste"},
      {"data.location", false, "/main/settings"},
      {"DataLocation", true, "/main/settings/dataLocation"},
      {"docs", true, "/main/docs"},
      {"home", true, "/main/home"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_known_settings_page(c.page), c.known) << c.page;
    EXPECT_EQ(settings_page_route(c.page), c.route) << c.page;
  }
  EXPECT_EQ(normalize_settings_page(" Menu.File "), "menu_file");
}

}  // namespace
}  // namespace vantrell
