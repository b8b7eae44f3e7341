#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "core/base/error.h"
#include "core/json/json_record.h"
#include "core/json/json_value.h"

// Four settings records kept as the top level of their configuration files
// (PascalCase keys). Their files may hold keys of other records, which the
// readers skip. A default-constructed record holds the defaults. The readers
// check kinds only (switches are true/false, integers signed 32-bit without
// fraction or exponent, numbers any JSON number); ranges and canonical forms
// are the loader's business.
namespace vantrell {

// GlobalConfig.json. Also read under the keys `uiLanguage`,
// `WindowBackground`, `FontForeground` and `WindowBackgroundImage`; only
// `UiLanguage` may be missing (it is then "system").
struct GlobalAppConfig {
  std::string ui_theme_mode = "Auto";  // "Auto", "Light", "Dark", "Custom"
  std::string ui_language = "system";  // "system", "zh-CN", "en"
  std::string window_background_color = "#FFFFFFFF";
  std::string font_foreground_color = "#FF000000";
  std::string window_background_image_path;
  std::int32_t window_background_blend = 70;  // 0 theme colour .. 100 image
  bool window_background_frosted_glass = true;
  bool launch_at_startup = true;
  bool run_as_administrator = false;

  friend bool operator==(const GlobalAppConfig&, const GlobalAppConfig&) = default;
};

// UserConfig.json: the reopen history of folders. Only `SaveReOpenHistory`
// is required.
struct UserSettings {
  bool save_re_open_history = true;
  std::int32_t re_open_history_limit = 200;
  std::int32_t re_open_menu_limit = 10;
  bool re_open_show_menu = false;
  bool re_open_legacy_preference_migrated = false;

  friend bool operator==(const UserSettings&, const UserSettings&) = default;
};

// GlobalMenuConfig.json: the super menu. The three bookmark texts and
// `ShowWindowThumbnail` may be missing; every other key is required.
struct MenuGlobalSettings {
  double menu_font_size = 12.0;
  double menu_max_width = 300.0;
  std::int32_t max_single_load_count = 15;
  std::string show_menu_location = "NA";
  bool show_setting_item = true;
  bool show_adder_menu_item = true;
  bool show_window_menu_item = true;
  bool expand_window_menu = true;
  bool show_book_marks_menu = false;
  std::string bookmark_browser;
  std::string bookmark_profile;
  std::string bookmark_file_path;
  bool grouping = false;
  bool quick_load_submenu = false;
  bool show_window_thumbnail = false;

  friend bool operator==(const MenuGlobalSettings&, const MenuGlobalSettings&) = default;
};

// The display settings of the file menu, top-level keys of
// FileMenuConfig.json. Every key may be missing.
struct FileMenuSettings {
  bool prefer_internal_browser = false;
  bool expand_opened_folder = true;
  std::string files;                   // custom folder lines joined with CR LF
  std::string file_sort_type = "NA";   // "NA", "name", "createTime", "accessTime", "editTime"
  std::string show_type = "dir_file";  // "dir_file", "dir", "file"
  bool show_extension = true;
  std::string file_search_parttern = "*";  // the key is spelled so
  bool show_hidden_files = false;
  bool split_dir_and_file = true;
  bool top_edge_line = false;
  std::int32_t top_edge_line_delay = 200;  // milliseconds

  friend bool operator==(const FileMenuSettings&, const FileMenuSettings&) = default;
};

Result<GlobalAppConfig> global_app_config_from_json(const json::Value& value);
Result<UserSettings> user_settings_from_json(const json::Value& value);
Result<MenuGlobalSettings> menu_global_settings_from_json(const json::Value& value);
Result<FileMenuSettings> file_menu_settings_from_json(const json::Value& value);

// Objects with the keys in field order; numbers of kind "number" are written
// with a fraction part (12.0).
json::Value global_app_config_to_json(const GlobalAppConfig& config);
json::Value user_settings_to_json(const UserSettings& settings);
json::Value menu_global_settings_to_json(const MenuGlobalSettings& settings);
json::Value file_menu_settings_to_json(const FileMenuSettings& settings);

const json::RecordCodec<GlobalAppConfig>& json_record_codec(std::type_identity<GlobalAppConfig>);
const json::RecordCodec<UserSettings>& json_record_codec(std::type_identity<UserSettings>);
const json::RecordCodec<MenuGlobalSettings>& json_record_codec(std::type_identity<MenuGlobalSettings>);
const json::RecordCodec<FileMenuSettings>& json_record_codec(std::type_identity<FileMenuSettings>);

}  // namespace vantrell
