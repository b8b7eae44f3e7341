#include "core/reopen/host/native_reopen.h"

#include <algorithm>

#include "core/base/text.h"
#include "core/host/runtime_modes.h"
#include "core/paste/host/paste_executors.h"
#include "core/paste/host/surface_command_queue.h"
#include "core/reopen/host/reopen_host.h"
#include "platform/window_system.h"

namespace vantrell {

namespace {

std::uintptr_t identity_of(const Host& host) { return reinterpret_cast<std::uintptr_t>(host.shared.get()); }

// Drops every queued reopen command and queues `code`: at most one of the
// two is ever waiting.
void replace_reopen_command(HostState& state, SurfaceCommandCode code, SteadyTime now) {
  auto* surfaces = state.parts.find<SurfaceCommandState>();
  if (surfaces == nullptr) return;
  std::erase_if(surfaces->queue, [](const QueuedSurfaceCommand& queued) {
    return queued.command.code == SurfaceCommandCode::ShowReopen ||
           queued.command.code == SurfaceCommandCode::HideReopen;
  });
  post_surface_command(*surfaces, SurfaceCommand::of(code), false, now);
}

platform::Hwnd remembered_target(const HostState& state) {
  const auto* surfaces = state.parts.find<SurfaceCommandState>();
  if (surfaces == nullptr || !surfaces->remembered_paste_target) return 0;
  return surfaces->remembered_paste_target->window;
}

bool is_own_window(const HostState& state, const DesktopIo& io, platform::Hwnd window) {
  const auto* surfaces = state.parts.find<SurfaceCommandState>();
  return surfaces != nullptr && is_program_window(*surfaces, io, window);
}

}  // namespace

void begin_reopen_display_session(const Host& host, std::optional<platform::Hwnd> context_window) {
  const DesktopIo io = host_desktop_io(host);
  platform::Hwnd foreground = 0;
  if (!io.headless() && io.desktop.windows) foreground = io.desktop.windows->foreground_window();
  const SteadyTime now = host.shared->clock.steady_now();
  auto state = lock_host_state(*host.shared);
  auto* reopen = state->parts.find<ReopenHostState>();
  if (reopen == nullptr) return;
  platform::Hwnd target = 0;
  if (context_window && *context_window != 0 && !is_own_window(*state, io, *context_window)) {
    target = *context_window;
  } else if (foreground != 0 && !is_own_window(*state, io, foreground)) {
    target = foreground;
  } else {
    target = remembered_target(*state);
  }
  if (target != 0 && is_own_window(*state, io, target)) target = 0;
  reopen->display.target = target;
  reopen->display.active = true;
  ++reopen->display.generation;
  replace_reopen_command(*state, SurfaceCommandCode::ShowReopen, now);
}

void end_reopen_display_session(const Host& host) {
  const SteadyTime now = host.shared->clock.steady_now();
  auto state = lock_host_state(*host.shared);
  auto* reopen = state->parts.find<ReopenHostState>();
  if (reopen == nullptr) return;
  reopen->display.active = false;
  ++reopen->display.generation;
  replace_reopen_command(*state, SurfaceCommandCode::HideReopen, now);
}

void set_reopen_window_handle(const Host& host, platform::Hwnd window) {
  auto state = lock_host_state(*host.shared);
  auto* reopen = state->parts.find<ReopenHostState>();
  if (reopen == nullptr || reopen->display.window == window) return;
  reopen->display.window = window;
  ++reopen->display.generation;
  if (window == 0) reopen->display.active = false;
}

json::Value get_reopen_presentation_state(const Host& host) {
  auto state = lock_host_state(*host.shared);
  ReopenDisplaySession session;
  if (const auto* reopen = state->parts.find<ReopenHostState>()) session = reopen->display;
  json::Object out;
  out.push_back("visible", session.active);
  out.push_back("hwnd", static_cast<std::int64_t>(session.window));
  out.push_back("generation", session.generation);
  out.push_back("targetHwnd", static_cast<std::int64_t>(session.active ? session.target : remembered_target(*state)));
  return out;
}

std::optional<ReopenDisplayTicket> get_reopen_display_ticket(const Host& host) {
  auto state = lock_host_state(*host.shared);
  const auto* reopen = state->parts.find<ReopenHostState>();
  if (reopen == nullptr || !reopen->display.active || reopen->display.window == 0) return std::nullopt;
  return ReopenDisplayTicket{identity_of(host), reopen->display.window, reopen->display.generation,
                             reopen->display.target};
}

std::expected<void, std::string> open_folder_in_reopen_session(const Host& host, std::string_view path,
                                                               const ReopenDisplayTicket& ticket,
                                                               std::optional<platform::Hwnd> showing) {
  ReopenFolderOpener opener;
  bool current = false;
  {
    auto state = lock_host_state(*host.shared);
    if (const auto* reopen = state->parts.find<ReopenHostState>()) {
      current = ticket.host_identity == identity_of(host) && reopen->display.active && ticket.window != 0 &&
                ticket.window == reopen->display.window && ticket.generation == reopen->display.generation;
      opener = reopen->folder_opener;
    }
  }
  if (!current) return std::unexpected(std::string("重开操作已取消。"));
  if (text::trim(path).empty()) return std::unexpected(std::string("目录路径不能为空。"));
  const std::optional<platform::Hwnd> target =
      ticket.target != 0 ? std::optional<platform::Hwnd>(ticket.target) : std::nullopt;
  if (showing) {
    if (!opener.navigate_target_to_folder) return std::unexpected(std::string("folder navigation is not available"));
    return opener.navigate_target_to_folder(host, path, showing, target);
  }
  if (!opener.navigate_or_open_folder) return std::unexpected(std::string("folder navigation is not available"));
  return opener.navigate_or_open_folder(host, path, target);
}

void set_reopen_folder_opener(const Host& host, ReopenFolderOpener opener) {
  auto state = lock_host_state(*host.shared);
  if (auto* reopen = state->parts.find<ReopenHostState>()) reopen->folder_opener = std::move(opener);
}

}  // namespace vantrell
