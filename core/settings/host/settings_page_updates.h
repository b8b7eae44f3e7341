#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/base/error.h"
#include "core/config/run_as_administrator.h"
#include "core/host/host.h"
#include "core/json/json_value.h"
#include "core/settings/host/settings_services.h"

// The update of one settings page: values applied to copies of the records,
// every file of the page written in one batch, the copies installed, and
// what the change implies outside the files carried out. The caller holds
// `config_write_lock`; a failure before the write leaves everything as it
// was.
namespace vantrell {

struct PageUpdateOutcome {
  // Messages answered with the rebuilt page (the data-location result).
  std::vector<json::Value> messages;
  // The hotkey setting keys the page changed; notices are picked for them
  // once the page is rebuilt.
  std::optional<std::vector<std::string>> changed_hotkey_keys;
  // A restart the elevation change asked for, run after the answer is ready.
  std::optional<ElevationRestartRequest> elevation_restart;
};

Result<PageUpdateOutcome> update_settings_page(const Host& host, const std::string& id, const json::Value& values,
                                               const SettingsServices& services);

// The Yes/No question before a changed data folder is saved with a restart;
// false when the program runs headless or dialogs are not allowed.
bool confirm_data_folder_change(const Host& host, std::uint64_t owner);
// True when a new process is starting, false when the change applies on
// the next launch, or the error.
Result<bool> restart_after_data_folder_change(const Host& host);
// The answer of a restart request read as the data page needs it.
Result<bool> read_restart_answer(const json::Value& answer);

}  // namespace vantrell
