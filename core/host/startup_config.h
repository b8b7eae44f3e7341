#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/config/config_file.h"
#include "core/json/json_value.h"
#include "core/records/clip_config.h"
#include "core/records/clip_filter_item.h"
#include "core/records/global_settings_records.h"
#include "core/records/quick_paste_config.h"
#include "core/settings/global_settings_loader.h"
#include "core/settings/ui_preferences.h"

// The configuration files the host reads while it is built, in a fixed
// order and strictly: a missing file means defaults, a file this version
// cannot understand stops start-up with a message that names it.
namespace vantrell {

struct StartupConfig {
  ClipConfigDto clip;
  std::vector<ClipFilterItemDto> filter_items;
  QuickPasteConfig quick_paste;
  GlobalHotkeys hotkeys;
  GlobalSettingsBundle global;
  std::vector<json::Value> text_actions;
  UiPreferences ui_preferences;
};

// The category rules the filter file is read with: the default list, the
// normalisation of a read list, and a fresh web-link item.
struct FilterItemRules {
  std::function<std::vector<ClipFilterItemDto>()> default_items;
  std::function<std::vector<ClipFilterItemDto>(std::vector<ClipFilterItemDto>)> normalize;
  std::function<ClipFilterItemDto()> new_url_item;
};

// ClipFilterConfig.json: the items of the category tabs. The web-link
// category is added once per data root (the file then records
// "KorvUrlFilterDefaultAdded").
Result<std::vector<ClipFilterItemDto>> load_startup_filter_items(const ConfigIo& io, std::string_view config_folder,
                                                                 const FilterItemRules& rules);

// QuickPasteConfig.json.
Result<QuickPasteConfig> load_startup_quick_paste(platform::FileSystem& fs, std::string_view config_folder);

// The language stored in GlobalConfig.json, else the clip configuration's,
// normalised to "zh-CN", "en" or "system" and written into both records.
Status settle_ui_language(platform::FileSystem& fs, std::string_view config_folder, StartupConfig& config);

// Steps one to six, before the store is opened: clip configuration, filter
// items, quick paste, hotkeys, global configuration, UI language.
Result<StartupConfig> load_startup_config(const ConfigIo& io, std::string_view config_folder,
                                          const FilterItemRules& rules);

// After the projection: writes the clip configuration back when its
// once-only migrations changed it. A failed write is only logged.
void write_back_clip_config(const ConfigIo& io, std::string_view config_folder, ClipConfigDto& clip);

}  // namespace vantrell
