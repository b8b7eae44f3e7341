#include "core/menus/host/host_icons.h"

#include "core/base/text.h"
#include "core/clipboard_formats/process_name.h"
#include "core/host/runtime_modes.h"
#include "core/store/process_icons.h"
#include "platform/system_facts.h"

namespace vantrell {

namespace {

constexpr std::string_view kIsolatedNoProcess = "隔离副本不查询外部进程图标。";

std::shared_ptr<IconService> icon_service(const Host& host) {
  auto state = lock_host_state(*host.shared);
  const auto* part = state->parts.find<HostIconService>();
  return part ? part->service : nullptr;
}

std::optional<std::string> given(std::optional<std::string_view> proc) {
  if (!proc) return std::nullopt;
  const std::string_view trimmed = text::trim(*proc);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

// The remembered executable of a program (store errors as `error`).
struct Remembered {
  std::optional<std::string> path;
  std::optional<std::string> error;
};

Remembered remembered_exe(const Host& host, std::string_view key) {
  SharedHistoryStore store = store_handle(*host.shared);
  auto locked = store.lock();
  auto found = process_icon_path(*locked, key);
  if (!found) return Remembered{std::nullopt, found.error().to_string()};
  return Remembered{*found, std::nullopt};
}

// A running process's executable, remembered for later (a failed remember is
// ignored: the next request searches again).
std::optional<std::string> running_exe(const Host& host, IconService& service, std::string_view name,
                                       std::string_view key) {
  auto exe = service.resolve_process_exe_path(name);
  if (!exe) return std::nullopt;
  SharedHistoryStore store = store_handle(*host.shared);
  auto locked = store.lock();
  (void)remember_process_icon_path(*locked, key, *exe);
  return exe;
}

// The executable to draw for a program, or the request's error text.
std::expected<std::string, std::string> program_exe(const Host& host, IconService& service, std::string_view name,
                                                    bool isolated, bool store_errors_fail) {
  const std::string key = normalize_process_exe_name(name);
  const Remembered remembered = remembered_exe(host, key);
  if (isolated) {
    if (remembered.error && store_errors_fail) return std::unexpected(*remembered.error);
    if (!remembered.path) return std::unexpected(std::string(kIsolatedNoProcess));
    return resolve_accessible_path(host, *remembered.path);
  }
  if (remembered.path) return *remembered.path;
  if (auto exe = running_exe(host, service, name, key)) return *exe;
  return std::unexpected(std::string("process exe not found"));
}

}  // namespace

IconResult resolve_host_icon(const Host& host, std::optional<std::string_view> path,
                             std::optional<std::string_view> proc, std::optional<std::string_view> spec) {
  auto service = icon_service(host);
  if (!service) return std::unexpected(std::string("no icon"));
  const bool isolated = is_isolated_candidate(store_handle(*host.shared));
  if (const auto name = given(proc)) {
    auto exe = program_exe(host, *service, *name, isolated, true);
    if (!exe) return std::unexpected(exe.error());
    return service->get_file_icon_png(*exe);
  }
  if (!isolated) return service->resolve_icon_request(path, std::nullopt, spec);
  if (!path) return std::unexpected(std::string("隔离副本需要明确的本地图标文件。"));
  auto accessible = resolve_accessible_path(host, *path);
  if (!accessible) return std::unexpected(accessible.error());
  return service->get_file_icon_png(*accessible);
}

IconResult process_icon_at_size(const Host& host, std::optional<std::string_view> proc, std::uint32_t size) {
  const auto name = given(proc);
  if (!name) return std::unexpected(std::string("proc is required."));
  auto service = icon_service(host);
  if (!service) return std::unexpected(std::string("no icon"));
  const bool isolated = is_isolated_candidate(store_handle(*host.shared));
  auto exe = program_exe(host, *service, *name, isolated, false);
  if (!exe) return std::unexpected(exe.error());
  return service->get_file_icon_png_sized(*exe, size);
}

void register_host_icons(HostRegistrations& registrations) {
  registrations.add(HostStep::FileMenu, [](HostStepContext& context) -> Status {
    IconServiceDeps deps;
    deps.fs = context.desktop.fs;
    deps.icons = context.desktop.shell_icons;
    deps.processes = context.desktop.processes;
    deps.environment = context.desktop.system ? &context.desktop.system->environment() : nullptr;
    deps.clock = &context.clock;
    if (!deps.fs || !deps.icons) return {};
    context.parts.put(std::make_shared<HostIconService>(HostIconService{std::make_shared<IconService>(std::move(deps))}));
    return {};
  });
}

}  // namespace vantrell
