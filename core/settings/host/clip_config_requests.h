#pragma once

#include <string>
#include <vector>

#include "core/base/error.h"
#include "core/config/config_file.h"
#include "core/config/ui_language.h"
#include "core/host/host.h"
#include "core/host/host_registrations.h"
#include "core/json/json_value.h"
#include "core/records/clip_config.h"
#include "core/records/global_settings_records.h"
#include "core/settings/clip_config_updates.h"
#include "core/settings/host/settings_services.h"

// The history settings as the windows read and change them. Reading adds
// what lives elsewhere (the global appearance, the derived display mode, the
// item counts) and leaves out the file's bookkeeping flags. Changing writes
// every file first, as one batch, and only then adopts the new settings in
// the host and the capture's live cells and tells listeners: a refused
// change leaves files, host and monitor as they were.
namespace vantrell {

// The global appearance keys laid over a copy of the history settings.
void overlay_global_settings(ClipConfigDto& config, const GlobalAppConfig& global);

// "clip.config.get": the settings object the clients read.
json::Value clip_config_view(const Host& host);
// The configured interface language (the global settings' text).
UiLanguage current_ui_language(const Host& host);

// Applies `params` to a copy of the history settings, appends its files to
// `pending` and writes them all; then adopts the copy. The caller holds
// `config_write_lock`.
Status apply_clip_config_patch(const Host& host, const json::Value& params, ClipPatchMode mode,
                               std::vector<ConfigFileEntry>& pending, const SettingsServices& services);

// "clip.config.update": {"ok": true} or the error.
Result<json::Value> clip_config_update(const Host& host, const json::Value& params, const SettingsServices& services);

// Adds "clip.config.get" and "clip.config.update".
void register_clip_config_requests(HostRegistrations& registrations, SettingsServices services);

}  // namespace vantrell
