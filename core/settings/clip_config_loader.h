#pragma once

#include <string_view>

#include "core/base/error.h"
#include "core/config/config_file.h"
#include "core/json/json_value.h"
#include "core/records/clip_config.h"
#include "core/records/clip_filter_item.h"

// Start-up of the history settings (ClipConfig.json) and of the category
// filter tabs (ClipFilterConfig.json): a stored file is completed from the
// defaults and then read strictly; one that still does not fit is refused
// with a message and never replaced by defaults.
namespace vantrell {

// The record of ClipConfig.json in the configuration folder; the defaults
// when the file does not exist. `maxItemSize` must be at least 1 and the
// auto-scroll idle time is held to 1..86400 seconds.
Result<ClipConfigDto> load_clip_config(platform::FileSystem& fs, std::string_view config_folder);

// The one-time migrations of a loaded record (auto scroll switched on once,
// a minimal list display becoming the "simple" appearance once), the
// edge-hide rule and the window-position rule. True when a value that is
// stored changed, so the file must be written again; a respelled first
// window position alone does not count.
bool migrate_clip_config(ClipConfigDto& config);

// The three history window positions all become the canonical name of the
// first (MouseRightBottom when it is no position), and per-trigger
// positions are switched off.
void normalize_show_window_locations(ClipConfigDto& config);

// The object stored in ClipConfig.json: the record without `clipMonitorOn`.
json::Value clip_config_file_value(const ClipConfigDto& config);

Status save_clip_config(const ConfigIo& io, std::string_view path, const ClipConfigDto& config);

// The value that completes every element of `FilterItems`: an empty filter
// item.
json::Value default_filter_item_value();

// One element of `FilterItems`, completed from `defaults` and read.
Result<ClipFilterItemDto> read_filter_item(const json::Value& element, const json::Value& defaults);

}  // namespace vantrell
