#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/config/ui_language.h"
#include "core/host/host.h"
#include "core/host/host_registrations.h"
#include "core/json/json_value.h"
#include "core/settings/host/settings_services.h"
#include "core/settings/settings_form.h"

// The settings window's requests on the host: the catalogue of pages, one
// page with the current values, and the update of one page. An update holds
// the configuration write lock from its first step to its answer (taken
// before the host lock, never inside it), writes every file of the page in
// one all-or-nothing batch, and only then installs the new records and tells
// listeners; a refused update leaves the files, the host's records and the
// event queue as they were.
namespace vantrell {

// The language the settings texts are picked in: the stored one, else the
// system's.
UiLanguage settings_ui_language(const Host& host);

Result<json::Value> settings_catalog_request(const Host& host, const json::Value& params);
Result<json::Value> settings_form_get(const Host& host, const json::Value& params);
Result<json::Value> settings_form_update(const Host& host, const json::Value& params,
                                         const SettingsServices& services);

// Adds "settings.catalog", "settings.form.get" and "settings.form.update",
// and the history settings requests.
void register_settings_form_requests(HostRegistrations& registrations, SettingsServices services = {});

}  // namespace vantrell
