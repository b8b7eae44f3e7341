// The written forms of the settings groups, the stored file menu and the
// LAN discovery values; the copies of the records.

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "core/config/favor_settings.h"
#include "core/json/json_writer.h"
#include "core/records/favor_record.h"
#include "core/records/lan_peer_records.h"
#include "core/settings/fingerprint_pin.h"
#include "core/settings/global_settings_loader.h"
#include "core/settings/persisted_file_menu.h"

namespace vantrell {
namespace {

using Keys = std::vector<std::string>;

Keys keys_of(const json::Value& value) {
  Keys keys;
  for (const json::Member& m : *value.as_object()) keys.push_back(m.key);
  return keys;
}

TEST(SettingsGroupWriters, EveryKeyInTableOrder) {
  EXPECT_EQ(keys_of(global_app_config_to_json({})),
            (Keys{"UiThemeMode", "UiLanguage", "WindowBackgroundColor", "FontForegroundColor",
                  "WindowBackgroundImagePath", "WindowBackgroundBlend", "WindowBackgroundFrostedGlass",
                  "LaunchAtStartup", "RunAsAdministrator"}));
  EXPECT_EQ(keys_of(user_settings_to_json({})), (Keys{"SaveReOpenHistory", "ReOpenHistoryLimit", "ReOpenMenuLimit",
                                                       "ReOpenShowMenu", "ReOpenLegacyPreferenceMigrated"}));
  EXPECT_EQ(json::json_to_vec(menu_global_settings_to_json({})),
            R"({"MenuFontSize":12.0,"MenuMaxWidth":300.0,"MaxSingleLoadCount":15,"ShowMenuLocation":"NA",)"
            R"("ShowSettingItem":true,"ShowAdderMenuItem":true,"ShowWindowMenuItem":true,"ExpandWindowMenu":true,)"
            R"("ShowBookMarksMenu":false,"BookmarkBrowser":"","BookmarkProfile":"","BookmarkFilePath":"",)"
            R"("Grouping":false,"QuickLoadSubmenu":false,"ShowWindowThumbnail":false})");
  EXPECT_EQ(keys_of(file_menu_settings_to_json({})),
            (Keys{"PreferInternalBrowser", "ExpandOpenedFolder", "Files", "FileSortType", "ShowType", "ShowExtension",
                  "FileSearchParttern", "ShowHiddenFiles", "SplitDirAndFile", "TopEdgeLine", "TopEdgeLineDelay"}));

  PanelSettings panel;
  panel.show_window_location1.clear();
  panel.panel_style.clear();
  panel.big_icon_width = 40;
  panel.big_icon_height = std::numeric_limits<double>::infinity();
  panel.only_icon_size = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(json::json_to_vec(panel_settings_to_value(panel)),
            R"({"ShowWindowLocation1":"","ShowWindowLocation2":"MouseRightBottom","FolderDefaultClickAction":"Open",)"
            R"("FileDefaultClickAction":"Open","PanelStyle":"","DefaultPanelFavorId":"","WindowBackground":"#FFFFFFFF",)"
            R"("FontColor":"#FF000000","DefaultIconColor":"#FF000000","ButtonBackground":"#FFFFFFFF",)"
            R"("DefaultClickAction":"OpenMenu","BigIconWidth":40.0,"BigIconHeight":null,"BigIconFontSize":14.0,)"
            R"("SmallIconFontSize":15.0,"SmallWidth":100.0,"SmallMinHeight":20.0,"OnlyIconSize":null})");

  FavorSettings favor;
  favor.default_insert_pos = 1;
  EXPECT_EQ(json::json_to_vec(favor_settings_to_value(favor)),
            R"({"FontSize":14.0,"UserIcon":{"File":"","TovraskActionSteps":"","Favorites":"","Link":"",)"
            R"("Directory":"","Text":"","Html":"","TovraskAction":"","QqRichText":"","Image":"","Cmd":""},)"
            R"("ShowTooltipForNode":true,"ReturnToHomePageWhileOpen":false,"OnceFoldDoubleEnter":false,)"
            R"("DonotShowSearchBar":false,"DefaultInsertPos":1,"DefaultFavorite":"","RootChildren":[]})");
}

TEST(PersistedFileMenuValue, OpenFoldersOnlyWhenThereAreAny) {
  PersistedFileMenu menu;
  menu.settings.files = "C:\\a\r\n---\r\nD:\\b";
  menu.settings.top_edge_line_delay = -1;
  const json::Value without = persisted_file_menu_to_value(menu);
  EXPECT_EQ(without.as_object()->size(), 12u);
  EXPECT_EQ(keys_of(without).back(), "KorvCustomPathsVersion");
  EXPECT_EQ(json::json_to_vec(*without.find("TopEdgeLineDelay")), "-1");
  EXPECT_EQ(json::json_to_vec(*without.find("KorvCustomPathsVersion")), "1");
  EXPECT_EQ(*without.find("Files")->as_string(), "C:\\a\r\n---\r\nD:\\b");

  menu.korv_opened_folders = {"C:\\open"};
  const json::Value with = persisted_file_menu_to_value(menu);
  EXPECT_EQ(keys_of(with).back(), "KorvOpenedFolders");
  EXPECT_EQ(json::json_to_vec(*with.find("KorvOpenedFolders")), R"(["C:\\open"])");
}

TEST(PersistedFileMenuValue, SettingsKeysAreRecognisedExactly) {
  EXPECT_EQ(file_menu_settings_field("FileSearchParttern"), FileMenuSettingsField::FileSearchParttern);
  EXPECT_EQ(file_menu_settings_field("TopEdgeLineDelay"), FileMenuSettingsField::TopEdgeLineDelay);
  EXPECT_EQ(file_menu_settings_field("PreferInternalBrowser"), FileMenuSettingsField::PreferInternalBrowser);
  for (std::string_view other : {"FileSearchPattern", "fileSearchParttern", "showtype", "KorvOpenedFolders", ""}) {
    EXPECT_EQ(file_menu_settings_field(other), FileMenuSettingsField::Ignored) << other;
  }
  const std::string raw = "ShowType";
  EXPECT_EQ(file_menu_settings_field(std::as_bytes(std::span(raw.data(), raw.size()))), FileMenuSettingsField::ShowType);
}

TEST(LanValues, DiscoveryPacketAndPin) {
  LanDiscoveryPacket packet;
  packet.port = 65535;
  const json::Value without = lan_discovery_packet_to_value(packet);
  EXPECT_EQ(without.as_object()->size(), 8u);
  EXPECT_EQ(without.find("deviceKind"), nullptr);
  EXPECT_EQ(json::json_to_vec(*without.find("port")), "65535");
  packet.device_kind = DeviceKind::Unknown;
  EXPECT_EQ(*lan_discovery_packet_to_value(packet).find("deviceKind")->as_string(), "unknown");

  EXPECT_EQ(fingerprint_pin_debug({"ab:CD"}), R"(FingerprintPin("ab:CD"))");
  EXPECT_EQ(fingerprint_pin_debug({"a\"b\\c\n"}), R"(FingerprintPin("a\"b\\c\n"))");
  EXPECT_EQ(fingerprint_pin_debug({"ab"}, true), "FingerprintPin(\n    \"ab\",\n)");
}

TEST(RecordCopies, ShareNothingWithTheirSource) {
  FavorRecord favor;
  favor.children = {"a", "b"};
  FavorRecord copy = favor;
  copy.children.push_back("c");
  EXPECT_EQ(favor.children, (std::vector<std::string>{"a", "b"}));

  GlobalSettingsBundle settings;
  settings.favor.root_children = {"r1"};
  const GlobalSettingsBundle taken = settings;
  settings.favor.root_children.clear();
  settings.favor.user_icon.file = "icon";
  settings.global.ui_theme_mode = "Dark";
  EXPECT_EQ(taken.favor.root_children, (std::vector<std::string>{"r1"}));
  EXPECT_EQ(taken.favor.user_icon.file, "");
  EXPECT_EQ(taken.global.ui_theme_mode, "Auto");
}

}  // namespace
}  // namespace vantrell
