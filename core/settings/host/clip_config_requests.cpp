#include "core/settings/host/clip_config_requests.h"

#include <mutex>
#include <optional>
#include <utility>

#include "core/base/text.h"
#include "core/host/host_events.h"
#include "core/host/open_host.h"
#include "core/host/runtime_modes.h"
#include "core/input/input_state.h"
#include "core/settings/clip_config_loader.h"
#include "core/store/history_changes.h"
#include "platform/temp_file.h"

namespace vantrell {

namespace {

constexpr std::string_view kInternalKeys[] = {"clipListAppearanceMigrated", "autoScrollToTopDefaultApplied",
                                              "showWindowLocation2", "showWindowLocation3",
                                              "usePerTriggerShowWindowLocation"};

HistoryCounts history_counts(const Host& host) {
  const SharedHistoryStore store = store_handle(*host.shared);
  auto locked = store.lock();
  auto counts = count_history_items(*locked);
  return counts ? *counts : HistoryCounts{};
}

// The global configuration the patch changes, when it carries a theme
// (request mode only) or a language.
std::optional<GlobalAppConfig> patched_global_config(const Host& host, const json::Value& params, ClipPatchMode mode) {
  const json::Value* theme =
      mode == ClipPatchMode::Request ? find_clip_setting(params, "uiThemeMode", "UiThemeMode") : nullptr;
  const json::Value* language = find_clip_setting(params, "uiLanguage", "UiLanguage");
  const std::string* theme_text = theme ? theme->as_string() : nullptr;
  const std::string* language_text = language ? language->as_string() : nullptr;
  if (!theme_text && !language_text) return std::nullopt;
  GlobalAppConfig global = lock_host_state(*host.shared)->config.global.global;
  if (theme_text) global.ui_theme_mode = normalize_theme_mode(*theme_text);
  if (language_text) global.ui_language = std::string(ui_language_text(parse_ui_language(*language_text)));
  return global;
}

bool carries_monitor_switch(const json::Value& params) {
  const json::Value* value = find_clip_setting(params, "clipMonitorOn", "ClipMonitorOn");
  return value && value->is_bool();
}

// The live cells the capture reads without the host lock.
void publish_capture_cells(HostState& state, const ClipConfigDto& config) {
  CaptureSettingsCells& cells = state.capture_settings;
  cells.black_list->set(config.black_list);
  cells.collect_steps->store(config.collect_tovrask_steps);
  cells.ignore_white_space->store(config.ignore_white_space);
  cells.allow_duplicate_copy->store(config.allow_duplicate_copy);
  cells.clip_monitor_on->store(config.clip_monitor_on);
  cells.text_process_expression->set(config.text_process_expression);
}

// A lower maximum, or one that leaves more than ten items beyond it, asks
// the next retention pass to trim without asking again.
void note_history_limit_change(const Host& host, std::int32_t old_limit, std::int32_t new_limit) {
  const HistoryCounts counts = history_counts(host);
  if (new_limit < old_limit || counts.unpinned > static_cast<std::int64_t>(new_limit) + 10) {
    lock_host_state(*host.shared)->bulk_trim_acknowledged = true;
  }
  notify_history_changed(host);
}

}  // namespace

void overlay_global_settings(ClipConfigDto& config, const GlobalAppConfig& global) {
  config.ui_theme_mode = text::ascii_lower(global.ui_theme_mode);
  config.ui_language = std::string(ui_language_text(parse_ui_language(global.ui_language)));
  config.window_background = global.window_background_color;
  config.font_foreground = global.font_foreground_color;
  config.window_background_image = global.window_background_image_path.empty()
                                       ? std::nullopt
                                       : std::optional<std::string>(global.window_background_image_path);
  config.window_background_blend = global.window_background_blend;
  config.window_background_frosted_glass = global.window_background_frosted_glass;
  config.run_as_administrator = global.run_as_administrator;
}

json::Value clip_config_view(const Host& host) {
  ClipConfigDto config;
  {
    auto state = lock_host_state(*host.shared);
    config = state->config.clip;
    overlay_global_settings(config, state->config.global.global);
  }
  if (!config.clip_list_custom_appearance) config.clip_list_custom_appearance = ClipListCustomAppearanceDto{};
  config.clip_list_display_mode = derive_list_display_mode(config);
  const HistoryCounts counts = history_counts(host);
  config.non_pinned_item_count = counts.unpinned;
  config.pinned_item_count = counts.pinned;
  json::Value value = clip_config_to_value(config);
  for (std::string_view key : kInternalKeys) value.as_object()->erase(key);
  return value;
}

UiLanguage current_ui_language(const Host& host) {
  return parse_ui_language(lock_host_state(*host.shared)->config.global.global.ui_language);
}

Status apply_clip_config_patch(const Host& host, const json::Value& params, ClipPatchMode mode,
                               std::vector<ConfigFileEntry>& pending, const SettingsServices& services) {
  ClipConfigDto config;
  DataPaths paths;
  {
    auto state = lock_host_state(*host.shared);
    config = state->config.clip;
    paths = state->paths;
  }
  const ClipConfigDto before = config;
  apply_clip_config_keys(config, params, mode);
  if (host.keyboard_qa_mode) {
    config.clip_monitor_on = false;
    config.enable_vv_tab_text_instruction = false;
    config.use_win_v_shortcut = false;
  }
  const bool win_v_changed = config.use_win_v_shortcut != before.use_win_v_shortcut;
  if (win_v_changed) {
    if (auto refused = ensure_side_effects_allowed(host, "change system Win+V integration")) {
      return fail(Error::other(*refused));
    }
  }
  pending.push_back({join_windows_path(paths.configs, "ClipConfig.json"), clip_config_file_value(config)});
  const std::optional<GlobalAppConfig> global = patched_global_config(host, params, mode);
  if (global) pending.push_back({join_windows_path(paths.configs, "GlobalConfig.json"), global_app_config_to_json(*global)});

  ConfigIo io{*host.shared->desktop->fs, host.shared->clock};
  if (auto written = update_config_files(io, pending); !written) return written;

  bool window_shown = false;
  {
    auto state = lock_host_state(*host.shared);
    if (!carries_monitor_switch(params)) config.clip_monitor_on = state->capture_settings.clip_monitor_on->load();
    publish_capture_cells(*state, config);
    if (config.enable_vv_tab_text_instruction != before.enable_vv_tab_text_instruction) {
      if (auto* input = state->parts.find<InputState>()) input->type_trigger = {};
    }
    state->config.clip = config;
    state->max_item_size = config.max_item_size;
    if (global) state->config.global.global = *global;
    window_shown = state->clipboard_visible;
  }
  if (win_v_changed && services.apply_win_v_takeover) {
    json::Value result = services.apply_win_v_takeover(host, config.use_win_v_shortcut);
    const json::Value* ok = result.find("ok");
    if (ok && ok->as_bool() && *ok->as_bool() && services.apply_global_hotkey_settings) {
      services.apply_global_hotkey_settings(host);
    }
    if (services.win_v_takeover_follow_up) services.win_v_takeover_follow_up(host, result);
  }
  if (config.enable_no_focus_mode != before.enable_no_focus_mode && window_shown &&
      services.set_no_focus_keyboard_mode) {
    services.set_no_focus_keyboard_mode(host, config.enable_no_focus_mode);
  }
  if (mode == ClipPatchMode::Form && config.max_item_size != before.max_item_size) {
    note_history_limit_change(host, before.max_item_size, config.max_item_size);
  }
  notify_host_event(*host.shared, "clipConfigChanged", clip_config_to_value(config));
  return {};
}

Result<json::Value> clip_config_update(const Host& host, const json::Value& params, const SettingsServices& services) {
  std::unique_lock write_lock(config_write_lock());
  if (params.is_null()) return fail(Error::other("Request body is required."));
  std::vector<ConfigFileEntry> pending;
  if (auto done = apply_clip_config_patch(host, params, ClipPatchMode::Request, pending, services); !done) {
    return fail(done.error());
  }
  json::Object reply;
  reply.push_back("ok", json::Value(true));
  return json::Value(std::move(reply));
}

void register_clip_config_requests(HostRegistrations& registrations, SettingsServices services) {
  auto& handlers = registrations.services.request_handlers;
  handlers["clip.config.get"] = [](const Host& host, const json::Value&) -> Result<json::Value> {
    return clip_config_view(host);
  };
  handlers["clip.config.update"] = [services = std::move(services)](const Host& host, const json::Value& params) {
    return clip_config_update(host, params, services);
  };
}

}  // namespace vantrell
