#pragma once

#include <string_view>

#include "core/base/error.h"
#include "core/config/config_file.h"
#include "core/config/favor_settings.h"
#include "core/records/favor_menu.h"
#include "core/records/global_settings_records.h"
#include "core/records/panel_settings.h"

// The global settings that the host loads once at start-up from the
// configuration folder, before anything else of the host exists.
namespace vantrell {

struct GlobalSettingsBundle {
  GlobalAppConfig global;        // GlobalConfig.json
  PanelSettings panel;           // PanelConfig.json
  MenuGlobalSettings menu;       // GlobalMenuConfig.json
  FileMenuSettings file_menu;    // FileMenuConfig.json
  FavorSettings favor;           // FavorConfig.json
  FavorMenuData favor_menu;      // user_favorMenu.json
  UserSettings user;             // UserConfig.json

  friend bool operator==(const GlobalSettingsBundle&, const GlobalSettingsBundle&) = default;
};

// The defaults of the super menu and reopen settings that a missing file
// stands for.
MenuGlobalSettings default_menu_global_settings();
UserSettings default_user_settings();

// Reads the seven files in a fixed order. A missing file takes its record's
// defaults; the first file that cannot be read, parsed or fitted to its
// record ends the load with its message, and no later file is read, except
// FileMenuConfig.json, whose failure leaves the file menu on its defaults
// (the file menu's own loader reports it). The
// reopen limits are clamped in memory only. The one write: when the panel's
// second window position differs from the first it is made equal and
// PanelConfig.json is saved; a failure of that save is ignored (the
// correction is simply tried again at the next start).
Result<GlobalSettingsBundle> load_global_settings(const ConfigIo& io, std::string_view config_folder);

}  // namespace vantrell
