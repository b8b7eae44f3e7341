#include "core/windows/host/window_preferences.h"

#include "core/config/config_file.h"
#include "core/pipe_rpc/tovrask_rpc.h"
#include "core/settings/ui_preferences.h"
#include "core/windows/host/host_window_registry.h"
#include "platform/temp_file.h"

namespace vantrell {

namespace {

std::string preferences_path(const HostState& state) {
  return join_windows_path(state.paths.root, kUiPreferencesFileName);
}

std::optional<std::string> write_preferences(const Host& host, const std::string& path,
                                             const UiPreferences& preferences) {
  const ConfigIo io{*host.shared->desktop->fs, host.shared->clock};
  if (auto saved = save_settings_file(io, path, ui_preferences_to_value(preferences)); !saved) {
    return saved.error().to_string();
  }
  return std::nullopt;
}

}  // namespace

std::string read_close_behavior(const Host& host) {
  auto state = lock_host_state(*host.shared);
  return state->config.ui_preferences.close_behavior;
}

bool read_show_tray_icon(const Host& host) {
  auto state = lock_host_state(*host.shared);
  return state->config.ui_preferences.show_tray_icon;
}

std::vector<std::string> read_recent_colors(const Host& host) {
  auto state = lock_host_state(*host.shared);
  return state->config.ui_preferences.recent_colors;
}

std::optional<std::string> save_window_preferences(const Host& host, std::optional<std::string> close_behavior,
                                                   std::optional<bool> show_tray_icon) {
  std::lock_guard save_lock(config_write_lock());
  UiPreferences next;
  std::string path;
  {
    auto state = lock_host_state(*host.shared);
    next = state->config.ui_preferences;
    path = preferences_path(*state);
  }
  if (close_behavior) next.close_behavior = std::move(*close_behavior);
  if (show_tray_icon) next.show_tray_icon = *show_tray_icon;
  if (auto error = write_preferences(host, path, next)) return error;
  const SteadyTime now = host.shared->clock.steady_now();
  auto state = lock_host_state(*host.shared);
  state->config.ui_preferences.close_behavior = next.close_behavior;
  state->config.ui_preferences.show_tray_icon = next.show_tray_icon;
  if (auto r = window_registry(*state)) {
    post_window_command(*r, SurfaceCommand::of(SurfaceCommandCode::ChromeStateChanged), false, now);
  }
  return std::nullopt;
}

std::optional<std::string> remember_recent_color(const Host& host, std::string_view color) {
  std::lock_guard save_lock(config_write_lock());
  UiPreferences next;
  std::string path;
  {
    auto state = lock_host_state(*host.shared);
    next = state->config.ui_preferences;
    if (!add_recent_color(next.recent_colors, color)) return std::nullopt;
    path = preferences_path(*state);
  }
  if (auto error = write_preferences(host, path, next)) return error;
  auto state = lock_host_state(*host.shared);
  state->config.ui_preferences.recent_colors = std::move(next.recent_colors);
  return std::nullopt;
}

json::Value main_host_state(const Host& host) {
  bool client_connected = false;
  bool automation_connected = false;
  const TovraskLinkState& link = host.cells->tovrask_link;
  {
    std::lock_guard list_lock(link.connections->mutex);
    for (const TovraskConnectionPtr& connection : link.connections->list) {
      std::lock_guard record_lock(connection->state_mutex);
      if (!connection->open) continue;
      client_connected = true;
      if (connection->ready.load()) automation_connected = true;
    }
  }
  const bool listening = link.verb_rpc_listener_ready->load();
  std::string_view verb_text = !listening ? "未就绪" : client_connected ? "已连接 · 处理中" : "已就绪";

  auto state = lock_host_state(*host.shared);
  auto r = window_registry(*state);
  json::Object object;
  object.push_back("host", "main");
  object.push_back("isPinned", r && r->windows.main_pinned);
  object.push_back("isCollapsed", false);
  object.push_back("isMonitorPaused", false);
  object.push_back("tovraskRpcConnected", automation_connected);
  object.push_back("verbRpcListenerReady", listening);
  object.push_back("verbRpcClientConnected", client_connected);
  object.push_back("tovraskRpcStatusText", automation_connected ? "已连接" : "未连接");
  object.push_back("verbRpcStatusText", std::string(verb_text));
  object.push_back("closeBehavior", state->config.ui_preferences.close_behavior);
  object.push_back("showTrayIcon", state->config.ui_preferences.show_tray_icon);
  return json::Value(std::move(object));
}

}  // namespace vantrell
