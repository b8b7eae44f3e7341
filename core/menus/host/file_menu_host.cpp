#include "core/menus/host/file_menu_host.h"

#include <memory>
#include <mutex>
#include <utility>

#include "core/base/log.h"
#include "core/paste/host/host_toast.h"
#include "platform/temp_file.h"

namespace vantrell {

namespace {

log::Logger& menus_log() { return log::target("vantrell_core::menus"); }

// The warning shown once after a failed load, when toasts can be shown.
struct FileMenuWarning {
  std::optional<std::string> pending;
};

FileMenuState* state_of(HostState& state) { return state.parts.find<FileMenuState>(); }

}  // namespace

Status load_file_menu_piece(HostStepContext& context) {
  auto state = std::make_shared<FileMenuState>();
  state->config_path = join_windows_path(context.paths.configs, "FileMenuConfig.json");
  state->legacy_path = join_windows_path(context.paths.configs, "FileMenuCustomPaths.json");
  const ConfigIo io{*context.desktop.fs, context.clock};
  auto loaded = load_file_menu_config(io, state->config_path, state->legacy_path);
  FileMenuConfig config;
  if (loaded) {
    config = std::move(*loaded);
  } else {
    const std::string message = loaded.error().message;
    menus_log().warn("File menu configuration unusable, running on defaults error={}", message);
    context.parts.put(std::make_shared<FileMenuLoadFailure>(FileMenuLoadFailure{message}));
    auto warning = std::make_shared<FileMenuWarning>();
    warning->pending = message;
    context.parts.put(std::move(warning));
  }
  context.config.global.file_menu = std::move(config.settings);
  state->paths = std::move(config.paths);
  context.parts.put(std::move(state));
  return {};
}

FileMenuConfig file_menu_config(const Host& host) {
  auto state = lock_host_state(*host.shared);
  const FileMenuState* menu = state_of(*state);
  return FileMenuConfig{state->config.global.file_menu, menu ? menu->paths : FileMenuPaths{}};
}

Result<FileMenuConfig> edit_file_menu_config(const Host& host, const std::function<void(FileMenuConfig&)>& edit) {
  std::lock_guard edit_lock(host.cells->file_menu_edit_lock);
  FileMenuConfig config;
  std::optional<std::string> load_error;
  std::string config_path;
  std::string legacy_path;
  {
    auto state = lock_host_state(*host.shared);
    FileMenuState* menu = state_of(*state);
    if (!menu) return fail(Error::other("文件菜单配置不可用。"));
    config = FileMenuConfig{state->config.global.file_menu, menu->paths};
    if (const auto* failure = state->parts.find<FileMenuLoadFailure>()) load_error = failure->message;
    config_path = menu->config_path;
    legacy_path = menu->legacy_path;
  }
  const auto keep = [&host](const FileMenuConfig& kept, bool loaded) {
    auto state = lock_host_state(*host.shared);
    FileMenuState* menu = state_of(*state);
    if (!menu) return;
    state->config.global.file_menu = kept.settings;
    menu->paths = kept.paths;
    if (auto* failure = state->parts.find<FileMenuLoadFailure>(); failure && loaded) failure->message.reset();
  };
  const ConfigIo io{*host.shared->desktop->fs, host.shared->clock};
  if (load_error) {
    auto reloaded = load_file_menu_config(io, config_path, legacy_path);
    if (!reloaded) return fail(Error::other(reloaded.error().message));
    config = std::move(*reloaded);
    keep(config, true);
  }
  edit(config);
  config.settings.files = join_crlf(config.paths.lines);
  auto saved = save_file_menu_config(io, config.paths, config.settings, config_path);
  keep(config, false);
  if (!saved) return fail(saved.error());
  return config;
}

void register_file_menu_host(HostRegistrations& registrations) {
  registrations.add(HostStep::FileMenu, load_file_menu_piece);
  registrations.add(HostStep::SinkObservers, [](HostStepContext& context) -> Status {
    if (!context.host) return {};
    std::optional<std::string> message;
    {
      auto state = lock_host_state(*context.host->shared);
      if (auto* warning = state->parts.find<FileMenuWarning>()) message = std::exchange(warning->pending, std::nullopt);
    }
    if (message) show_warning_toast(*context.host, *message);
    return {};
  });
}

}  // namespace vantrell
