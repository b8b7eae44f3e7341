#pragma once

#include <string>

#include "core/records/clip_config.h"
#include "core/records/global_settings_records.h"
#include "core/records/panel_settings.h"

// Default values and small normalisations of the settings records shared
// with the earlier edition. The defaults serve twice: as the record when its
// file does not exist, and, as JSON, as the values that fill the keys a file
// lacks.
namespace vantrell {

GlobalAppConfig default_global_app_config();
PanelSettings default_panel_settings();
FileMenuSettings default_file_menu_settings();

// The panel reader's defaults for WindowBackground and ButtonBackground,
// FontColor and DefaultIconColor, and DefaultClickAction.
std::string default_white_color();
std::string default_black_color();
std::string default_panel_click_action();

// Holds the reopen history limit to 1..2000 and the menu limit to
// 1..min(history limit, 100).
void normalize_reopen_limits(UserSettings& settings);

// Refreshes the history settings view's copies of the global settings (theme
// lower-cased, language as "system", "zh-CN" or "en", colours, background
// image absent when empty, blend, frosted glass, run as administrator).
void apply_global_app_config(ClipConfigDto& view, const GlobalAppConfig& global);

}  // namespace vantrell
