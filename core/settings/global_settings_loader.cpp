#include "core/settings/global_settings_loader.h"

#include <string>

#include "core/config/config_readers.h"
#include "core/config/extra_settings.h"
#include "core/config/settings_defaults.h"
#include "platform/temp_file.h"

namespace vantrell {

MenuGlobalSettings default_menu_global_settings() { return MenuGlobalSettings{}; }

UserSettings default_user_settings() { return UserSettings{}; }

Result<GlobalSettingsBundle> load_global_settings(const ConfigIo& io, std::string_view config_folder) {
  const auto path = [&](std::string_view name) { return join_windows_path(config_folder, name); };
  GlobalSettingsBundle bundle;

  VANTRELL_ASSIGN_OR_RETURN(auto global,
                            read_config_record(io.fs, path("GlobalConfig.json"), default_global_app_config()));
  bundle.global = std::move(global);

  const std::string panel_path = path("PanelConfig.json");
  VANTRELL_ASSIGN_OR_RETURN(auto panel, read_config_record(io.fs, panel_path, default_panel_settings()));
  bundle.panel = std::move(panel);

  VANTRELL_ASSIGN_OR_RETURN(auto user, read_config_record(io.fs, path("UserConfig.json"), default_user_settings()));
  bundle.user = user;

  VANTRELL_ASSIGN_OR_RETURN(auto menu,
                            read_config_record(io.fs, path("GlobalMenuConfig.json"), default_menu_global_settings()));
  bundle.menu = std::move(menu);

  // A broken FileMenuConfig.json must not stop the program: the file menu's
  // own loader, at the host's file-menu step, reports it and runs on the
  // defaults; here it only seeds the settings.
  if (auto file_menu = read_config_record(io.fs, path("FileMenuConfig.json"), default_file_menu_settings())) {
    bundle.file_menu = std::move(*file_menu);
  }

  VANTRELL_ASSIGN_OR_RETURN(auto favor, read_favor_settings(io.fs, path("FavorConfig.json")));
  bundle.favor = std::move(favor);

  VANTRELL_ASSIGN_OR_RETURN(auto favor_menu, read_favor_menu_data(io.fs, path("user_favorMenu.json")));
  bundle.favor_menu = std::move(favor_menu);

  normalize_reopen_limits(bundle.user);

  if (sync_panel_window_locations(bundle.panel)) {
    // Ignored on failure: the corrected value holds in memory and the file
    // is corrected at the next start instead.
    (void)save_settings_file(io, panel_path, bundle.panel);
  }
  return bundle;
}

}  // namespace vantrell
