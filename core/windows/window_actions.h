#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "core/windows/foreign_window_context.h"
#include "core/windows/surface_check.h"

// Actions on other programs' windows: bring to the front, keep on top,
// minimise, maximise, click-through, opacity, centre, close, end the process,
// and the two batch operations of the window menu. Every single-window
// operation does nothing and succeeds for handle 0 or in headless mode.
// Failing system calls are ignored unless an operation says otherwise.
namespace vantrell {

using ActionResult = std::expected<void, std::string>;
// Opens a path or a program through the shell (the host's shell_open).
using ShellOpen = std::function<ActionResult(std::string_view)>;

inline constexpr std::string_view kWindowNotFocused = "窗口未能获得焦点。";

// The system's text for a Win32 code: message, blank, "(0xXXXXXXXX)".
std::string system_error_text(std::uint32_t code);

ActionResult activate_window(const ForeignWindowContext& ctx, platform::Hwnd window);
// Activates the window unless it is the unminimised foreground window; then
// opens `path` (trimmed), else the window's executable, through the shell.
ActionResult activate_or_open_window(const ForeignWindowContext& ctx, platform::Hwnd window, std::string_view path,
                                     const ShellOpen& shell_open);
void set_window_topmost(const ForeignWindowContext& ctx, platform::Hwnd window, bool on);
void set_window_minimized(const ForeignWindowContext& ctx, platform::Hwnd window, bool on);
void set_window_maximized(const ForeignWindowContext& ctx, platform::Hwnd window, bool on);
// On: layered and transparent; off: transparent removed, layered kept.
void set_window_click_through(const ForeignWindowContext& ctx, platform::Hwnd window, bool on);
void set_window_transparent_style(const ForeignWindowContext& ctx, platform::Hwnd window, bool on);
void hide_click_through_window(const ForeignWindowContext& ctx, platform::Hwnd window);
ActionResult center_window_on_monitor(const ForeignWindowContext& ctx, platform::Hwnd window);
ActionResult set_window_opacity(const ForeignWindowContext& ctx, platform::Hwnd window, std::uint8_t alpha);
void close_window(const ForeignWindowContext& ctx, platform::Hwnd window);
ActionResult kill_window_process(const ForeignWindowContext& ctx, platform::Hwnd window);
// The batch operations run `check` (when given) before and between their
// steps and stop at its first error; what was done stays done.
ActionResult close_windows_of_class(const ForeignWindowContext& ctx, std::string_view class_name,
                                    const SurfaceCheck* check);
ActionResult kill_processes_by_name(const ForeignWindowContext& ctx, std::string_view name,
                                    const SurfaceCheck* check);

}  // namespace vantrell
