#include "core/settings/host/settings_form_requests.h"

#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "core/config/config_file.h"
#include "core/config/data_location.h"
#include "core/config/extra_settings.h"
#include "core/host/host_events.h"
#include "core/records/panel_settings.h"
#include "core/settings/config_id.h"
#include "core/settings/request_params.h"
#include "platform/system_facts.h"

namespace vantrell {

namespace {

// The command that tells the UI the panel settings changed.
constexpr int kSurfaceCommandPanelSettings = 27;

std::string config_path(const DataPaths& paths, std::string_view name) {
  return paths.configs + "\\" + std::string(name);
}

// Page ids that no request may give: the dispatcher answers them NOT_FOUND.
Result<std::string> read_page_id(const json::Value& params) {
  auto id = param_config_id(params);
  if (!id && id.error().message.starts_with("Unknown config id: ")) return fail(Error::not_found(id.error().message));
  return id;
}

Status write_files(const Host& host, const std::vector<ConfigFileEntry>& entries) {
  ConfigIo io{*host.shared->desktop->fs, host.shared->clock};
  return update_config_files(io, entries);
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

Status update_quick_paste_page(const Host& host, const json::Value& values, const SettingsHotkeyServices& services) {
  GlobalHotkeys hotkeys;
  QuickPasteConfig quick_paste;
  DataPaths paths;
  {
    auto state = lock_host_state(*host.shared);
    hotkeys = state->config.hotkeys;
    quick_paste = state->config.quick_paste;
    paths = state->paths;
  }
  settings_form::apply_quick_paste_form_values(quick_paste, values);
  auto keep_text = [](std::string_view text) { return std::string(text); };
  settings_form::apply_hotkey_form_values(
      hotkeys, values, services.canonical_hotkey_text ? services.canonical_hotkey_text : keep_text);

  std::vector<ConfigFileEntry> entries;
  entries.push_back({config_path(paths, "QuickPasteConfig.json"), quick_paste_config_to_value(quick_paste)});
  entries.push_back({config_path(paths, "GlobalHotkeys.json"), global_hotkeys_to_value(hotkeys)});
  const std::string global_path = config_path(paths, "GlobalConfig.json");
  if (host.shared->desktop->fs->exists(global_path)) {
    json::Object keys;
    keys.push_back("HotkeyClipToggle", json::Value(hotkeys.hotkey_show_clipboard));
    keys.push_back("HotkeyFavorToggle", json::Value(hotkeys.hotkey_favor_toggle));
    keys.push_back("HotkeyQuickPaste", json::Value(hotkeys.hotkey_quick_paste));
    keys.push_back("HotkeySuperMenu", json::Value(hotkeys.hotkey_super_menu));
    entries.push_back({global_path, json::Value(std::move(keys))});
  }
  if (auto written = write_files(host, entries); !written) return written;
  {
    auto state = lock_host_state(*host.shared);
    state->config.quick_paste = quick_paste;
    state->config.hotkeys = hotkeys;
  }
  if (services.apply_global_hotkey_settings) services.apply_global_hotkey_settings(host);
  return {};
}

// Pages whose one section of the global settings is written to one file.
template <class Section>
Status update_section_page(const Host& host, const json::Value& values, Section GlobalSettingsBundle::*member,
                           void (*apply)(Section&, const json::Value&), json::Value (*to_json)(const Section&),
                           std::string_view file_name) {
  Section section;
  DataPaths paths;
  {
    auto state = lock_host_state(*host.shared);
    section = state->config.global.*member;
    paths = state->paths;
  }
  apply(section, values);
  if (auto written = write_files(host, {{config_path(paths, file_name), to_json(section)}}); !written) return written;
  auto state = lock_host_state(*host.shared);
  state->config.global.*member = std::move(section);
  return {};
}

Status update_page(const Host& host, const std::string& id, const json::Value& values,
                   const SettingsHotkeyServices& hotkeys) {
  if (id == "textAction") return {};
  if (id == "quickPaste") return update_quick_paste_page(host, values, hotkeys);
  if (id == "panel") {
    auto done = update_section_page<PanelSettings>(host, values, &GlobalSettingsBundle::panel,
                                                   &apply_panel_settings_update, &panel_settings_to_value,
                                                   "PanelConfig.json");
    if (done && host.shared->services.post_surface_command) {
      host.shared->services.post_surface_command(kSurfaceCommandPanelSettings);
    }
    return done;
  }
  if (id == "user") {
    return update_section_page<UserSettings>(host, values, &GlobalSettingsBundle::user, &apply_reopen_settings_update,
                                             &user_settings_to_json, "UserConfig.json");
  }
  if (id == "menu_global") {
    return update_section_page<MenuGlobalSettings>(host, values, &GlobalSettingsBundle::menu,
                                                   &apply_menu_global_settings_update,
                                                   &menu_global_settings_to_json, "GlobalMenuConfig.json");
  }
  // The remaining pages need the clip settings patch, the file-menu update
  // and the data-root change, which this build does not carry yet.
  return fail(Error::other("Settings page cannot be updated here: " + id));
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
                                             config.global};
  return settings_form::build_settings_form(*id, sources, language);
}

Result<json::Value> settings_form_update(const Host& host, const json::Value& params,
                                         const SettingsHotkeyServices& hotkeys) {
  std::string id;
  json::Value page;
  {
    std::unique_lock write_lock(config_write_lock());
    auto parsed = read_page_id(params);
    if (!parsed) return fail(parsed.error());
    id = std::move(*parsed);
    const json::Value* values = params.find("values");
    if (auto done = update_page(host, id, values ? *values : json::Value(), hotkeys); !done) return fail(done.error());
    json::Object get_params;
    get_params.push_back("configId", json::Value(id));
    auto rebuilt = settings_form_get(host, json::Value(std::move(get_params)));
    if (!rebuilt) return fail(rebuilt.error());
    page = std::move(*rebuilt);
  }
  if (emits_native_settings_changed(id)) {
    json::Object payload;
    payload.push_back("configId", json::Value(id));
    notify_host_event(*host.shared, "nativeSettingsChanged", json::Value(std::move(payload)));
  }
  return page;
}

void register_settings_form_requests(HostRegistrations& registrations, SettingsHotkeyServices hotkeys) {
  auto& handlers = registrations.services.request_handlers;
  handlers["settings.catalog"] = &settings_catalog_request;
  handlers["settings.form.get"] = &settings_form_get;
  handlers["settings.form.update"] = [hotkeys = std::move(hotkeys)](const Host& host, const json::Value& params) {
    return settings_form_update(host, params, hotkeys);
  };
}

}  // namespace vantrell
