#include "core/menus/host/file_browser_state.h"

#include <algorithm>

#include "core/base/text.h"
#include "core/host/external_open.h"
#include "core/host/runtime_modes.h"
#include "core/menus/browser_path.h"
#include "core/menus/os_error_text.h"
#include "core/paste/host/surface_command_queue.h"
#include "platform/fs.h"

namespace vantrell {

namespace {

constexpr std::string_view kCancelled = "文件打开操作已取消。";

FileBrowserState& browser_state(HostState& state) {
  if (auto* part = state.parts.find<FileBrowserState>()) return *part;
  return state.parts.put(std::make_shared<FileBrowserState>());
}

// Replaces any pending show or hide of the file browser by `code`.
void requeue_file_browser_command(const Host& host, HostState& state, SurfaceCommandCode code) {
  auto* commands = state.parts.find<SurfaceCommandState>();
  if (!commands) return;
  std::erase_if(commands->queue, [](const QueuedSurfaceCommand& queued) {
    return queued.command.code == SurfaceCommandCode::ShowFileBrowser ||
           queued.command.code == SurfaceCommandCode::HideFileBrowser;
  });
  post_surface_command(*commands, SurfaceCommand::of(code), false, host.shared->clock.steady_now());
}

}  // namespace

FileBrowserTarget get_file_browser_target(const Host& host) {
  auto state = lock_host_state(*host.shared);
  return browser_state(*state);
}

void set_file_browser_window(const Host& host, std::uint64_t window) {
  auto state = lock_host_state(*host.shared);
  FileBrowserState& browser = browser_state(*state);
  if (browser.target_window == window) return;
  browser.target_window = window;
  ++browser.generation;
  if (window == 0) browser.active = false;
}

TextResult open_native_file_browser(const Host& host, std::string_view path) {
  std::string folder;
  if (!text::is_blank(path)) {
    auto normal = normalize_browser_folder_path(path);
    if (!normal) return std::unexpected(normal.error());
    folder = std::move(*normal);
  }
  auto state = lock_host_state(*host.shared);
  FileBrowserState& browser = browser_state(*state);
  browser.active = true;
  browser.path = std::move(folder);
  ++browser.generation;
  requeue_file_browser_command(host, *state, SurfaceCommandCode::ShowFileBrowser);
  return {};
}

void file_browser_state_reset(const Host& host) {
  auto state = lock_host_state(*host.shared);
  FileBrowserState& browser = browser_state(*state);
  browser.active = false;
  ++browser.generation;
  requeue_file_browser_command(host, *state, SurfaceCommandCode::HideFileBrowser);
}

std::expected<FileOpenRequest, std::string> begin_file_open(const Host& host) {
  auto state = lock_host_state(*host.shared);
  const FileBrowserState& browser = browser_state(*state);
  if (!browser.active || browser.target_window == 0) return std::unexpected(std::string(kCancelled));
  return FileOpenRequest{browser.target_window, browser.generation, std::make_shared<std::atomic<bool>>(false),
                         host.shared.get()};
}

TextResult check_file_open_request(const Host& host, const FileOpenRequest& request) {
  if (request.issuer != host.shared.get()) return std::unexpected(std::string(kCancelled));
  auto state = lock_host_state(*host.shared);
  const FileBrowserState& browser = browser_state(*state);
  if (!browser.active || request.window == 0 || request.window != browser.target_window ||
      request.generation != browser.generation) {
    return std::unexpected(std::string(kCancelled));
  }
  return {};
}

TextResult open_file_from_browser(const Host& host, std::string_view path, const FileOpenRequest& request) {
  if (auto checked = check_file_open_request(host, request); !checked) return checked;
  if (!request.handled || request.handled->exchange(true)) return std::unexpected(std::string("文件打开操作已处理。"));
  if (auto refused = ensure_side_effects_allowed(host, "open a file from the file browser")) {
    return std::unexpected(*refused);
  }
  auto normal = normalize_browser_folder_path(path);
  if (!normal) return std::unexpected(normal.error());
  const auto info = host.shared->desktop->fs->info(*normal, true);
  if (auto checked = check_file_open_request(host, request); !checked) return checked;
  if (!info) return std::unexpected("无法打开文件：" + os_error_text(info.error().code));
  if (info->is_directory() && !info->is_name_surrogate()) {
    return std::unexpected(std::string("请在浏览栏中打开此目录。"));
  }
  if (auto checked = check_file_open_request(host, request); !checked) return checked;
  return open_external_target(host, *normal, [&host, request] { return check_file_open_request(host, request); });
}

void register_file_browser_state(HostRegistrations& registrations) {
  registrations.state_parts.push_back(host_state_part<FileBrowserState>());
}

}  // namespace vantrell
