#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/json/json_value.h"
#include "core/records/global_settings_records.h"
#include "core/records/reopen_records.h"
#include "core/reopen/host/explorer.h"

// One self-contained picture of the reopen history for the reopen window and
// the reopen actions' replies: the recorded folders with titles, the folders
// open in Explorer now, the exclusion rules and the four reopen settings.
// The picture drops nothing (open or excluded folders, rows past the menu
// limit): its readers do.
namespace vantrell {

// The reopen settings of UserConfig.json as the host keeps them.
using ReopenSettings = UserSettings;

// The title shown for a folder: a shell place's label in the UI language,
// another shell location's open window title (else the path), or the last
// component of a path (else the path itself).
std::string reopen_entry_title(std::string_view path, const std::vector<ExplorerWindow>& opened);

// {"entries", "opened", "exclusions", "recording", "historyLimit",
// "menuLimit", "showMenu"}.
json::Value build_reopen_snapshot(const std::vector<ReopenHistoryEntry>& rows,
                                  const std::vector<ExplorerWindow>& opened,
                                  const std::vector<ReopenExclusion>& rules, const ReopenSettings& settings);

json::Value reopen_exclusion_value(const ReopenExclusion& rule);

}  // namespace vantrell
