#include "core/records/global_settings_records.h"

namespace vantrell {

const json::RecordCodec<GlobalAppConfig>& json_record_codec(std::type_identity<GlobalAppConfig>) {
  using G = GlobalAppConfig;
  using namespace json;
  static const RecordCodec<G> codec(
      "GlobalAppConfig",
      {
          required_field("UiThemeMode", &G::ui_theme_mode),
          defaulted_field("UiLanguage", &G::ui_language).alias("uiLanguage"),
          required_field("WindowBackgroundColor", &G::window_background_color).alias("WindowBackground"),
          required_field("FontForegroundColor", &G::font_foreground_color).alias("FontForeground"),
          required_field("WindowBackgroundImagePath", &G::window_background_image_path).alias("WindowBackgroundImage"),
          required_field("WindowBackgroundBlend", &G::window_background_blend),
          required_field("WindowBackgroundFrostedGlass", &G::window_background_frosted_glass),
          required_field("LaunchAtStartup", &G::launch_at_startup),
          required_field("RunAsAdministrator", &G::run_as_administrator),
      });
  return codec;
}

const json::RecordCodec<UserSettings>& json_record_codec(std::type_identity<UserSettings>) {
  using U = UserSettings;
  using namespace json;
  static const RecordCodec<U> codec(
      "UserSettings", {
                          required_field("SaveReOpenHistory", &U::save_re_open_history),
                          defaulted_field("ReOpenHistoryLimit", &U::re_open_history_limit),
                          defaulted_field("ReOpenMenuLimit", &U::re_open_menu_limit),
                          defaulted_field("ReOpenShowMenu", &U::re_open_show_menu),
                          defaulted_field("ReOpenLegacyPreferenceMigrated", &U::re_open_legacy_preference_migrated),
                      });
  return codec;
}

const json::RecordCodec<MenuGlobalSettings>& json_record_codec(std::type_identity<MenuGlobalSettings>) {
  using M = MenuGlobalSettings;
  using namespace json;
  static const RecordCodec<M> codec("MenuGlobalSettings",
                                    {
                                        required_field("MenuFontSize", &M::menu_font_size),
                                        required_field("MenuMaxWidth", &M::menu_max_width),
                                        required_field("MaxSingleLoadCount", &M::max_single_load_count),
                                        required_field("ShowMenuLocation", &M::show_menu_location),
                                        required_field("ShowSettingItem", &M::show_setting_item),
                                        required_field("ShowAdderMenuItem", &M::show_adder_menu_item),
                                        required_field("ShowWindowMenuItem", &M::show_window_menu_item),
                                        required_field("ExpandWindowMenu", &M::expand_window_menu),
                                        required_field("ShowBookMarksMenu", &M::show_book_marks_menu),
                                        defaulted_field("BookmarkBrowser", &M::bookmark_browser),
                                        defaulted_field("BookmarkProfile", &M::bookmark_profile),
                                        defaulted_field("BookmarkFilePath", &M::bookmark_file_path),
                                        required_field("Grouping", &M::grouping),
                                        required_field("QuickLoadSubmenu", &M::quick_load_submenu),
                                        defaulted_field("ShowWindowThumbnail", &M::show_window_thumbnail),
                                    });
  return codec;
}

const json::RecordCodec<FileMenuSettings>& json_record_codec(std::type_identity<FileMenuSettings>) {
  using F = FileMenuSettings;
  using namespace json;
  static const RecordCodec<F> codec("FileMenuSettings",
                                    {
                                        defaulted_field("PreferInternalBrowser", &F::prefer_internal_browser),
                                        defaulted_field("ExpandOpenedFolder", &F::expand_opened_folder),
                                        defaulted_field("Files", &F::files),
                                        defaulted_field("FileSortType", &F::file_sort_type),
                                        defaulted_field("ShowType", &F::show_type),
                                        defaulted_field("ShowExtension", &F::show_extension),
                                        defaulted_field("FileSearchParttern", &F::file_search_parttern),
                                        defaulted_field("ShowHiddenFiles", &F::show_hidden_files),
                                        defaulted_field("SplitDirAndFile", &F::split_dir_and_file),
                                        defaulted_field("TopEdgeLine", &F::top_edge_line),
                                        defaulted_field("TopEdgeLineDelay", &F::top_edge_line_delay),
                                    });
  return codec;
}

Result<GlobalAppConfig> global_app_config_from_json(const json::Value& value) {
  return json::from_value<GlobalAppConfig>(value);
}
Result<UserSettings> user_settings_from_json(const json::Value& value) { return json::from_value<UserSettings>(value); }
Result<MenuGlobalSettings> menu_global_settings_from_json(const json::Value& value) {
  return json::from_value<MenuGlobalSettings>(value);
}
Result<FileMenuSettings> file_menu_settings_from_json(const json::Value& value) {
  return json::from_value<FileMenuSettings>(value);
}

json::Value global_app_config_to_json(const GlobalAppConfig& config) { return json::to_value(config); }
json::Value user_settings_to_json(const UserSettings& settings) { return json::to_value(settings); }
json::Value menu_global_settings_to_json(const MenuGlobalSettings& settings) { return json::to_value(settings); }
json::Value file_menu_settings_to_json(const FileMenuSettings& settings) { return json::to_value(settings); }

}  // namespace vantrell
