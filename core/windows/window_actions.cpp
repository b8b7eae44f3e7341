#include "core/windows/window_actions.h"

#include "core/base/text.h"
#include "core/windows/window_menu.h"
#include "platform/last_error.h"
#include "platform/messages.h"
#include "platform/monitors.h"
#include "platform/processes.h"
#include "platform/window_system.h"

namespace vantrell {

namespace {

namespace p = platform;

constexpr std::uint32_t kTerminateExitCode = 1;

bool inert(const ForeignWindowContext& ctx, p::Hwnd window) { return window == 0 || ctx.is_headless(); }

void change_ex_style(p::WindowSystem& windows, p::Hwnd window, std::uint32_t add, std::uint32_t remove) {
  const auto style = static_cast<std::uint32_t>(windows.get_window_long(window, p::kGwlExStyle));
  windows.set_window_long(window, p::kGwlExStyle, static_cast<std::int64_t>((style | add) & ~remove));
}

ActionResult run_check(const SurfaceCheck* check) {
  if (check != nullptr && *check) return (*check)();
  return {};
}

// The executable file name without its last extension.
std::string_view exe_stem(std::string_view file) {
  const std::size_t dot = file.rfind('.');
  return dot == std::string_view::npos ? file : file.substr(0, dot);
}

}  // namespace

std::string system_error_text(std::uint32_t code) {
  return p::hresult_error_text(p::hresult_from_win32(code));
}

ActionResult activate_window(const ForeignWindowContext& ctx, p::Hwnd window) {
  if (inert(ctx, window)) return {};
  p::WindowSystem& windows = *ctx.desktop->windows;
  if (windows.is_iconic(window)) windows.show_window_async(window, p::kSwRestore);
  if (windows.foreground_window() == window) return {};
  if (!windows.set_foreground_window(window)) return std::unexpected(std::string(kWindowNotFocused));
  return {};
}

ActionResult activate_or_open_window(const ForeignWindowContext& ctx, p::Hwnd window, std::string_view path,
                                     const ShellOpen& shell_open) {
  if (inert(ctx, window)) return {};
  const std::optional<WindowEntry> entry = describe_target_window(ctx, window);
  if (!entry || !entry->is_foreground || entry->is_minimized) return activate_window(ctx, window);
  const std::string_view trimmed = text::trim(path);
  return shell_open(trimmed.empty() ? std::string_view(entry->exe_path) : trimmed);
}

void set_window_topmost(const ForeignWindowContext& ctx, p::Hwnd window, bool on) {
  if (inert(ctx, window)) return;
  ctx.desktop->windows->set_window_pos(window, on ? p::kHwndTopmost : p::kHwndNoTopmost, 0, 0, 0, 0,
                                       p::kSwpNoMove | p::kSwpNoSize);
}

void set_window_minimized(const ForeignWindowContext& ctx, p::Hwnd window, bool on) {
  if (inert(ctx, window)) return;
  ctx.desktop->windows->show_window(window, on ? p::kSwMinimize : p::kSwRestore);
}

void set_window_maximized(const ForeignWindowContext& ctx, p::Hwnd window, bool on) {
  if (inert(ctx, window)) return;
  ctx.desktop->windows->show_window(window, on ? p::kSwMaximize : p::kSwRestore);
}

void set_window_click_through(const ForeignWindowContext& ctx, p::Hwnd window, bool on) {
  if (inert(ctx, window)) return;
  if (on) {
    change_ex_style(*ctx.desktop->windows, window, p::kWsExLayered | p::kWsExTransparent, 0);
  } else {
    change_ex_style(*ctx.desktop->windows, window, 0, p::kWsExTransparent);
  }
}

void set_window_transparent_style(const ForeignWindowContext& ctx, p::Hwnd window, bool on) {
  if (inert(ctx, window)) return;
  change_ex_style(*ctx.desktop->windows, window, on ? p::kWsExTransparent : 0, on ? 0 : p::kWsExTransparent);
}

void hide_click_through_window(const ForeignWindowContext& ctx, p::Hwnd window) {
  if (inert(ctx, window)) return;
  change_ex_style(*ctx.desktop->windows, window, p::kWsExTransparent, 0);
  ctx.desktop->windows->set_window_pos(window, p::kHwndNoTopmost, 0, 0, 0, 0,
                                       p::kSwpNoSize | p::kSwpNoMove | p::kSwpNoActivate | p::kSwpHideWindow);
}

ActionResult center_window_on_monitor(const ForeignWindowContext& ctx, p::Hwnd window) {
  if (inert(ctx, window)) return {};
  p::WindowSystem& windows = *ctx.desktop->windows;
  const std::optional<p::Rect> r = windows.window_rect(window);
  if (!r) return std::unexpected(system_error_text(p::last_error()));
  p::Monitors& monitors = *ctx.desktop->monitors;
  const std::optional<p::MonitorInfo> info =
      monitors.monitor_info(monitors.monitor_from_window(window, p::kMonitorDefaultToNearest));
  if (!info) return std::unexpected(std::string("GetMonitorInfoW failed"));
  const p::Rect& w = info->work;
  const std::int32_t x = w.left + ((r->left + w.right) - (r->right + w.left)) / 2;
  const std::int32_t y = w.top + ((r->top + w.bottom) - (r->bottom + w.top)) / 2;
  windows.set_window_pos(window, p::kHwndTop, x, y, 0, 0, p::kSwpNoSize);
  return {};
}

ActionResult set_window_opacity(const ForeignWindowContext& ctx, p::Hwnd window, std::uint8_t alpha) {
  if (inert(ctx, window)) return {};
  change_ex_style(*ctx.desktop->windows, window, p::kWsExLayered, 0);
  if (!ctx.desktop->windows->set_layered_window_attributes(window, 0, alpha, p::kLwaAlpha)) {
    return std::unexpected(system_error_text(p::last_error()));
  }
  return {};
}

void close_window(const ForeignWindowContext& ctx, p::Hwnd window) {
  if (inert(ctx, window)) return;
  ctx.desktop->messages->post_message(window, p::kWmClose, 0, 0);
}

ActionResult kill_window_process(const ForeignWindowContext& ctx, p::Hwnd window) {
  if (inert(ctx, window)) return {};
  const std::uint32_t pid = ctx.desktop->windows->window_thread_process(window).process_id;
  if (pid == 0) return std::unexpected(std::string("process not found"));
  if (auto opened = ctx.desktop->processes->open_for_terminate(pid); !opened) {
    return std::unexpected(system_error_text(opened.error().code));
  }
  (void)ctx.desktop->processes->terminate(pid, kTerminateExitCode);
  return {};
}

ActionResult close_windows_of_class(const ForeignWindowContext& ctx, std::string_view class_name,
                                    const SurfaceCheck* check) {
  if (auto ok = run_check(check); !ok) return ok;
  if (class_name.empty()) return {};
  const std::vector<WindowEntry> listed =
      collect_listable_windows(ctx, 0, ctx.desktop->windows->foreground_window());
  if (auto ok = run_check(check); !ok) return ok;
  for (const WindowEntry& entry : listed) {
    if (entry.class_name != class_name) continue;
    if (auto ok = run_check(check); !ok) return ok;
    close_window(ctx, entry.hwnd);
    if (auto ok = run_check(check); !ok) return ok;
  }
  return run_check(check);
}

ActionResult kill_processes_by_name(const ForeignWindowContext& ctx, std::string_view name,
                                    const SurfaceCheck* check) {
  if (auto ok = run_check(check); !ok) return ok;
  if (ctx.is_headless() || text::trim(name).empty()) return {};
  if (auto ok = run_check(check); !ok) return ok;
  p::Processes& processes = *ctx.desktop->processes;
  auto snapshot = processes.snapshot();
  if (auto ok = run_check(check); !ok) return ok;
  if (!snapshot) return std::unexpected(system_error_text(snapshot.error().code));
  for (const p::ProcessEntry& process : *snapshot) {
    const std::string_view stem = exe_stem(process.exe_name);
    if (stem.size() != name.size() || !text::equals_ascii_ci(stem, name)) continue;
    if (auto ok = run_check(check); !ok) return ok;
    if (process.pid == 0) continue;
    if (!processes.open_for_terminate(process.pid)) continue;
    if (auto ok = run_check(check); !ok) return ok;
    (void)processes.terminate(process.pid, kTerminateExitCode);
    if (auto ok = run_check(check); !ok) return ok;
  }
  return run_check(check);
}

}  // namespace vantrell
