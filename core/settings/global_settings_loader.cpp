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

  auto global = read_config_record(io.fs, path("GlobalConfig.json"), default_global_app_config());
  if (!global) return fail(global.error());
  bundle.global = std::move(*global);

  const std::string panel_path = path("PanelConfig.json");
  auto panel = read_config_record(io.fs, panel_path, default_panel_settings());
  if (!panel) return fail(panel.error());
  bundle.panel = std::move(*panel);

  auto user = read_config_record(io.fs, path("UserConfig.json"), default_user_settings());
  if (!user) return fail(user.error());
  bundle.user = *user;

  auto menu = read_config_record(io.fs, path("GlobalMenuConfig.json"), default_menu_global_settings());
  if (!menu) return fail(menu.error());
  bundle.menu = std::move(*menu);

  auto file_menu = read_config_record(io.fs, path("FileMenuConfig.json"), default_file_menu_settings());
  if (!file_menu) return fail(file_menu.error());
  bundle.file_menu = std::move(*file_menu);

  auto favor = read_favor_settings(io.fs, path("FavorConfig.json"));
  if (!favor) return fail(favor.error());
  bundle.favor = std::move(*favor);

  auto favor_menu = read_favor_menu_data(io.fs, path("user_favorMenu.json"));
  if (!favor_menu) return fail(favor_menu.error());
  bundle.favor_menu = std::move(*favor_menu);

  normalize_reopen_limits(bundle.user);

  if (sync_panel_window_locations(bundle.panel)) {
    // Ignored on failure: the corrected value holds in memory and the file
    // is corrected at the next start instead.
    (void)save_settings_file(io, panel_path, bundle.panel);
  }
  return bundle;
}

}  // namespace vantrell
