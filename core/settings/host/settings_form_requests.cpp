#include "core/settings/host/settings_form_requests.h"

#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "core/clipboard_formats/clip_filter.h"
#include "core/config/config_file.h"
#include "core/config/data_location.h"
#include "core/config/extra_settings.h"
#include "core/host/host_events.h"
#include "core/host/host_lifecycle.h"
#include "core/input/hotkey_status.h"
#include "core/input/input_state.h"
#include "core/settings/config_id.h"
#include "core/settings/host/clip_config_requests.h"
#include "core/settings/host/settings_page_updates.h"
#include "core/settings/request_params.h"
#include "platform/system_facts.h"

namespace vantrell {

namespace {

// Page ids that no request may give: the dispatcher answers them NOT_FOUND.
Result<std::string> read_page_id(const json::Value& params) {
  auto id = param_config_id(params);
  if (!id && id.error().message.starts_with("Unknown config id: ")) return fail(Error::not_found(id.error().message));
  return id;
}

// The data folder the data page shows: a stored choice of a folder.
Result<std::optional<std::string>> chosen_data_folder(const Host& host) {
  const platform::Desktop& desktop = *host.shared->desktop;
  DataLocationContext context = data_location_from_environment(*desktop.system, *desktop.processes);
  auto stored = read_data_root_config(*desktop.fs, context);
  if (!stored) return fail(stored.error());
  if (!*stored || (*stored)->use_default || (*stored)->path.empty()) return std::optional<std::string>();
  return std::optional<std::string>((*stored)->path);
}

// The hotkey notices a page that changed hotkey keys answers with: every
// warning, and the notices of the changed keys.
std::vector<json::Value> hotkey_page_messages(const Host& host, const std::vector<std::string>& changed_keys) {
  if (changed_keys.empty()) return {};
  std::vector<HotkeyStatusEntry> status;
  {
    auto state = lock_host_state(*host.shared);
    if (auto* input = state->parts.find<InputState>()) status = input->hotkey_status;
  }
  return hotkey_notices(status, changed_keys);
}

bool emits_native_settings_changed(std::string_view id) {
  return id == "clip" || id == "user" || id == "panel" || id == "global" || id == "homeGlobal" ||
         id == "quickPaste" || id == "trigger" || id == "menu_global";
}

}  // namespace

UiLanguage settings_ui_language(const Host& host) {
  std::string stored;
  {
    auto state = lock_host_state(*host.shared);
    stored = state->config.global.global.ui_language;
  }
  return effective_ui_language(parse_ui_language(stored), host.shared->desktop->system->ui_language());
}

Result<json::Value> settings_catalog_request(const Host& host, const json::Value& /*params*/) {
  return settings_form::settings_catalog(settings_ui_language(host));
}

Result<json::Value> settings_form_get(const Host& host, const json::Value& params) {
  auto id = read_page_id(params);
  if (!id) return fail(id.error());
  std::optional<std::string> data_folder;
  if (*id == "dataLocation") {
    auto folder = chosen_data_folder(host);
    if (!folder) return fail(folder.error());
    data_folder = std::move(*folder);
  }
  const UiLanguage language = settings_ui_language(host);
  auto state = lock_host_state(*host.shared);
  const StartupConfig& config = state->config;
  settings_form::SettingsFormSources sources{config.clip, config.quick_paste, config.hotkeys, std::move(data_folder),
                                             config.global, filter_items_form_json(config.filter_items)};
  return settings_form::build_settings_form(*id, sources, language);
}

Result<json::Value> settings_form_update(const Host& host, const json::Value& params,
                                         const SettingsServices& services) {
  std::string id;
  json::Value page;
  std::optional<ElevationRestartRequest> elevation_restart;
  {
    std::unique_lock write_lock(config_write_lock());
    auto parsed = read_page_id(params);
    if (!parsed) return fail(parsed.error());
    id = std::move(*parsed);
    const json::Value* values = params.find("values");
    auto outcome = update_settings_page(host, id, values ? *values : json::Value(), services);
    if (!outcome) return fail(outcome.error());
    json::Object get_params;
    get_params.push_back("configId", json::Value(id));
    auto rebuilt = settings_form_get(host, json::Value(std::move(get_params)));
    if (!rebuilt) return fail(rebuilt.error());
    page = std::move(*rebuilt);
    std::vector<json::Value> messages = std::move(outcome->messages);
    if (outcome->changed_hotkey_keys) messages = hotkey_page_messages(host, *outcome->changed_hotkey_keys);
    if (!messages.empty()) {
      if (json::Value* slot = page.as_object()->find("messages")) *slot = json::Value(json::Array(std::move(messages)));
    }
    elevation_restart = outcome->elevation_restart;
  }
  if (emits_native_settings_changed(id)) {
    json::Object payload;
    payload.push_back("configId", json::Value(id));
    notify_host_event(*host.shared, "nativeSettingsChanged", json::Value(std::move(payload)));
  }
  if (elevation_restart) (void)restart_or_replace_process(host, elevation_restart->without_elevation);
  return page;
}

void register_settings_form_requests(HostRegistrations& registrations, SettingsServices services) {
  auto& handlers = registrations.services.request_handlers;
  handlers["settings.catalog"] = &settings_catalog_request;
  handlers["settings.form.get"] = &settings_form_get;
  handlers["settings.form.update"] = [services](const Host& host, const json::Value& params) {
    return settings_form_update(host, params, services);
  };
  register_clip_config_requests(registrations, std::move(services));
}

}  // namespace vantrell
