#include "core/settings/host/settings_page_updates.h"

#include <mutex>
#include <utility>

#include "core/clipboard_formats/clip_filter.h"
#include "core/config/config_file.h"
#include "core/config/data_location.h"
#include "core/config/extra_settings.h"
#include "core/host/host_events.h"
#include "core/host/host_lifecycle.h"
#include "core/host/runtime_modes.h"
#include "core/host/startup.h"
#include "core/input/hotkey_status.h"
#include "core/records/panel_settings.h"
#include "core/settings/clip_config_loader.h"
#include "core/settings/host/clip_config_requests.h"
#include "core/settings/host/settings_form_requests.h"
#include "core/settings/persisted_file_menu.h"
#include "platform/temp_file.h"

namespace vantrell {

namespace {

// The command that tells the UI the panel settings changed.
constexpr int kSurfaceCommandPanelSettings = 27;

Status write_files(const Host& host, const std::vector<ConfigFileEntry>& entries) {
  ConfigIo io{*host.shared->desktop->fs, host.shared->clock};
  return update_config_files(io, entries);
}

DataPaths host_paths(const Host& host) { return lock_host_state(*host.shared)->paths; }

HotkeyTexts hotkey_texts(const GlobalHotkeys& hotkeys, bool use_win_v) {
  return {hotkeys.hotkey_show_clipboard, hotkeys.hotkey_favor_toggle, hotkeys.hotkey_quick_paste,
          hotkeys.hotkey_super_menu, use_win_v};
}

Result<PageUpdateOutcome> update_hotkey_page(const Host& host, const std::string& id, const json::Value& values,
                                             const SettingsServices& services) {
  GlobalHotkeys hotkeys;
  QuickPasteConfig quick_paste;
  bool win_v_before = false;
  {
    auto state = lock_host_state(*host.shared);
    hotkeys = state->config.hotkeys;
    quick_paste = state->config.quick_paste;
    win_v_before = state->config.clip.use_win_v_shortcut;
  }
  const GlobalHotkeys hotkeys_before = hotkeys;
  settings_form::apply_quick_paste_form_values(quick_paste, values);
  auto keep_text = [](std::string_view text) { return std::string(text); };
  settings_form::apply_hotkey_form_values(
      hotkeys, values, services.canonical_hotkey_text ? services.canonical_hotkey_text : keep_text);

  const DataPaths paths = host_paths(host);
  std::vector<ConfigFileEntry> entries;
  entries.push_back({join_windows_path(paths.configs, "QuickPasteConfig.json"), quick_paste_config_to_value(quick_paste)});
  entries.push_back({join_windows_path(paths.configs, "GlobalHotkeys.json"), global_hotkeys_to_value(hotkeys)});
  const std::string global_path = join_windows_path(paths.configs, "GlobalConfig.json");
  if (host.shared->desktop->fs->exists(global_path)) {
    json::Object keys;
    keys.push_back("HotkeyClipToggle", json::Value(hotkeys.hotkey_show_clipboard));
    keys.push_back("HotkeyFavorToggle", json::Value(hotkeys.hotkey_favor_toggle));
    keys.push_back("HotkeyQuickPaste", json::Value(hotkeys.hotkey_quick_paste));
    keys.push_back("HotkeySuperMenu", json::Value(hotkeys.hotkey_super_menu));
    entries.push_back({global_path, json::Value(std::move(keys))});
  }
  if (id == "trigger") {
    if (auto done = apply_clip_config_patch(host, values, ClipPatchMode::Form, entries, services); !done) {
      return fail(done.error());
    }
  } else if (auto written = write_files(host, entries); !written) {
    return fail(written.error());
  }
  const bool keeps_selection = quick_paste.remember_selection && quick_paste.selection_memory_seconds >= 1;
  if (!keeps_selection && services.forget_quick_paste_selection) services.forget_quick_paste_selection(host);
  bool win_v_after = false;
  {
    auto state = lock_host_state(*host.shared);
    state->config.quick_paste = quick_paste;
    state->config.hotkeys = hotkeys;
  }
  if (services.apply_global_hotkey_settings) services.apply_global_hotkey_settings(host);
  win_v_after = lock_host_state(*host.shared)->config.clip.use_win_v_shortcut;
  PageUpdateOutcome outcome;
  outcome.changed_hotkey_keys =
      changed_hotkey_keys(id, hotkey_texts(hotkeys_before, win_v_before), hotkey_texts(hotkeys, win_v_after));
  return outcome;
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
  if (auto written = write_files(host, {{join_windows_path(paths.configs, file_name), to_json(section)}}); !written) return written;
  auto state = lock_host_state(*host.shared);
  state->config.global.*member = std::move(section);
  return {};
}

ElevationIo elevation_io(const Host& host) {
  const platform::Desktop& desktop = *host.shared->desktop;
  return ElevationIo{*desktop.fs,      *desktop.system,  *desktop.processes,
                     *desktop.shell,   *desktop.dialogs, [&host] { return is_headless_mode(host); },
                     [] { return false; }};
}

Result<PageUpdateOutcome> update_global_page(const Host& host, const json::Value& values) {
  GlobalAppConfig before;
  ClipConfigDto clip;
  DataPaths paths;
  {
    auto state = lock_host_state(*host.shared);
    before = state->config.global.global;
    clip = state->config.clip;
    paths = state->paths;
  }
  GlobalAppConfig global = before;
  apply_global_settings_update(global, values);
  if (global.launch_at_startup != before.launch_at_startup ||
      global.run_as_administrator != before.run_as_administrator) {
    if (auto refused = ensure_side_effects_allowed(host, "change sign-in or elevation integration")) {
      return fail(Error::other(*refused));
    }
  }
  overlay_global_settings(clip, global);
  // Both objects, and the event's, are made before anything is written, so
  // that every failure comes before the files change.
  json::Value changed_event = clip_config_to_value(clip);
  std::vector<ConfigFileEntry> entries{{join_windows_path(paths.configs, "GlobalConfig.json"), global_app_config_to_json(global)},
                                       {join_windows_path(paths.configs, "ClipConfig.json"), clip_config_file_value(clip)}};
  if (auto written = write_files(host, entries); !written) return fail(written.error());
  {
    auto state = lock_host_state(*host.shared);
    state->config.clip = clip;
    state->config.global.global = global;
  }
  notify_host_event(*host.shared, "clipConfigChanged", std::move(changed_event));

  const platform::Desktop& desktop = *host.shared->desktop;
  if (!ensure_side_effects_allowed(host, "update sign-in registration") && desktop.registry && desktop.processes) {
    StartupRegistrationIo startup_io{*desktop.registry, *desktop.processes, desktop.system->environment(),
                                     [&host] { return is_headless_mode(host); }};
    sync_startup_registration(startup_io, global.launch_at_startup);
  }
  PageUpdateOutcome outcome;
  if (!ensure_side_effects_allowed(host, "update elevation integration")) {
    outcome.elevation_restart =
        confirm_run_as_administrator_change(elevation_io(host), before.run_as_administrator,
                                            global.run_as_administrator, /*owner=*/0);
  }
  return outcome;
}

// "FilterItems" as an array, or as a text holding one; anything else is no
// list at all and leaves the categories alone.
std::optional<std::vector<ClipFilterItemDto>> submitted_filter_items(const json::Value& values) {
  const json::Value* items = values.find("FilterItems");
  if (!items || !(items->is_array() || items->is_string())) return std::nullopt;
  return read_filter_items(*items);
}

Result<PageUpdateOutcome> update_clip_page(const Host& host, const json::Value& values,
                                           const SettingsServices& services) {
  std::vector<ConfigFileEntry> entries;
  const std::optional<std::vector<ClipFilterItemDto>> filters = submitted_filter_items(values);
  if (filters) {
    json::Array items;
    for (const ClipFilterItemDto& item : *filters) items.push_back(clip_filter_item_to_value(item));
    json::Object file;
    file.push_back("FilterItems", json::Value(std::move(items)));
    file.push_back("KorvUrlFilterDefaultAdded", json::Value(true));
    entries.push_back({join_windows_path(host_paths(host).configs, "ClipFilterConfig.json"), json::Value(std::move(file))});
  }
  if (auto done = apply_clip_config_patch(host, values, ClipPatchMode::Form, entries, services); !done) {
    return fail(done.error());
  }
  if (filters) lock_host_state(*host.shared)->config.filter_items = *filters;
  return PageUpdateOutcome{};
}

// The file menu's settings: read, changed and written under the file-menu
// lock so that an edit of its custom paths cannot slip in between.
Status update_file_menu_settings(const Host& host, const json::Value& values) {
  std::lock_guard file_menu(host.cells->file_menu_edit_lock);
  FileMenuSettings settings;
  DataPaths paths;
  {
    auto state = lock_host_state(*host.shared);
    // The file could not be loaded: saving now would replace it with defaults.
    if (const auto* failure = state->parts.find<FileMenuLoadFailure>(); failure && failure->message) {
      return fail(Error::other(*failure->message));
    }
    settings = state->config.global.file_menu;
    paths = state->paths;
  }
  apply_file_menu_settings_update(settings, values);
  if (auto written = write_files(host, {{join_windows_path(paths.configs, "FileMenuConfig.json"), file_menu_settings_to_json(settings)}});
      !written) {
    return written;
  }
  lock_host_state(*host.shared)->config.global.file_menu = std::move(settings);
  json::Object payload;
  payload.push_back("configId", json::Value("menu_file"));
  notify_host_event(*host.shared, "nativeSettingsChanged", json::Value(std::move(payload)));
  return {};
}

std::string_view data_location_message(DataLocationOutcome outcome, UiLanguage language) {
  const bool chinese = language == UiLanguage::Chinese;
  switch (outcome) {
    case DataLocationOutcome::SavedWithoutRestart:
      return chinese ? "数据位置已保存，当前运行环境未执行重启；下次启动生效，不会自动迁移已有数据。"
                     : "Data location saved; applies on the next launch. Existing data is kept in its current folder.";
    case DataLocationOutcome::SavedAndRestarting:
      return chinese ? "数据位置已保存，正在重启；不会自动迁移已有数据。"
                     : "Data location saved; restarting. Existing data is kept in its current folder.";
    case DataLocationOutcome::Unchanged:
      return chinese ? "数据位置未更改。" : "Data location unchanged.";
    case DataLocationOutcome::Cancelled:
      break;
  }
  return chinese ? "已取消数据位置更改。" : "Data location change canceled.";
}

Result<PageUpdateOutcome> update_data_location_page(const Host& host, const json::Value& values) {
  if (auto refused = ensure_side_effects_allowed(host, "change data location")) return fail(Error::other(*refused));
  DataLocationContext context;
  std::string root;
  {
    auto state = lock_host_state(*host.shared);
    context = state->data_location;
    root = state->paths.root;
  }
  const platform::Desktop& desktop = *host.shared->desktop;
  const DataLocationIo io{*desktop.fs, *desktop.system, *desktop.processes, host.shared->clock};
  const DataFolderChangeHost change{
      .confirm_change = [&host] { return confirm_data_folder_change(host, /*owner=*/0); },
      .restart = [&host] { return restart_after_data_folder_change(host); },
  };
  auto outcome = apply_data_location_form(io, context, values, root, change);
  if (!outcome) return fail(outcome.error());
  json::Object message;
  message.push_back("level", json::Value("info"));
  message.push_back("text", json::Value(std::string(data_location_message(*outcome, settings_ui_language(host)))));
  message.push_back("fieldKey", json::Value("dataFolder"));
  PageUpdateOutcome result;
  result.messages.push_back(json::Value(std::move(message)));
  return result;
}

Result<PageUpdateOutcome> done_without_messages(Status status) {
  if (!status) return fail(status.error());
  return PageUpdateOutcome{};
}

}  // namespace

bool confirm_data_folder_change(const Host& host, std::uint64_t owner) {
  if (!dialogs_allowed(host)) return false;
  platform::MessageBoxRequest box;
  box.owner = owner;
  box.text = "数据文件夹已修改。保存后需重启本程序才能使用新位置（不会自动迁移已有数据）。\r\n\r\n是否保存并立即重启？";
  box.caption = "Vantrell";
  box.style = platform::kMbYesNo | platform::kMbIconQuestion;
  return host.shared->desktop->dialogs->message_box(box) == platform::kIdYes;
}

Result<bool> read_restart_answer(const json::Value& answer) {
  const json::Value* ok = answer.find("ok");
  if (ok && ok->as_bool() && *ok->as_bool()) {
    const json::Value* restart = answer.find("restart");
    return restart && restart->as_bool() ? *restart->as_bool() : true;
  }
  const json::Value* error = answer.find("error");
  if (error && error->as_string()) return fail(Error::other(*error->as_string()));
  return fail(Error::other("无法启动新实例。"));
}

Result<bool> restart_after_data_folder_change(const Host& host) {
  return read_restart_answer(restart_or_replace_process(host, /*demote=*/false));
}

Result<PageUpdateOutcome> update_settings_page(const Host& host, const std::string& id, const json::Value& values,
                                               const SettingsServices& services) {
  if (id == "textAction") return PageUpdateOutcome{};
  if (id == "quickPaste" || id == "trigger") return update_hotkey_page(host, id, values, services);
  if (id == "global" || id == "homeGlobal") return update_global_page(host, values);
  if (id == "clip") return update_clip_page(host, values, services);
  if (id == "dataLocation") return update_data_location_page(host, values);
  if (id == "menu_file") return done_without_messages(update_file_menu_settings(host, values));
  if (id == "panel") {
    auto done = update_section_page<PanelSettings>(host, values, &GlobalSettingsBundle::panel,
                                                   &apply_panel_settings_update, &panel_settings_to_value,
                                                   "PanelConfig.json");
    if (done && host.shared->services.post_surface_command) {
      host.shared->services.post_surface_command(kSurfaceCommandPanelSettings);
    }
    return done_without_messages(std::move(done));
  }
  if (id == "user") {
    auto done = update_section_page<UserSettings>(host, values, &GlobalSettingsBundle::user,
                                                  &apply_reopen_settings_update, &user_settings_to_json,
                                                  "UserConfig.json");
    if (done && services.user_settings_changed) services.user_settings_changed(host);
    return done_without_messages(std::move(done));
  }
  return done_without_messages(update_section_page<MenuGlobalSettings>(
      host, values, &GlobalSettingsBundle::menu, &apply_menu_global_settings_update, &menu_global_settings_to_json,
      "GlobalMenuConfig.json"));
}

}  // namespace vantrell
