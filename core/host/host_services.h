#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/capture/finish_captured_record.h"
#include "core/json/json_value.h"
#include "core/records/clip_record.h"
#include "core/records/saved_window_state.h"

// What the host asks of neighbouring subsystems that need the host
// themselves and so cannot be its dependencies. The native host service
// fills these when it assembles the registrations; a member left empty is a
// service that is absent, and each caller takes its own "absent" path.
namespace vantrell {

struct Host;

using TextResult = std::expected<void, std::string>;

// The exit command of the surface command queue: the UI ends its event loop.
inline constexpr int kSurfaceCommandExit = 30;

// One request handler by method name: params in, result or error out.
using HostRequestHandler = std::function<Result<json::Value>(const Host& host, const json::Value& params)>;

struct HostServices {
  // Handlers of named requests that subsystems needing the host registered.
  std::map<std::string, HostRequestHandler, std::less<>> request_handlers;
  // A toast of the host ("info", "error", ...), with an optional clip item.
  std::function<void(std::string_view level, std::string_view title, std::string_view message, int duration_ms)>
      show_toast;
  // A notice (message box) with a title, when dialogs are allowed.
  std::function<void(std::string_view title, std::string_view text)> show_notice;
  // The saved state of one host window ("clip_window_webview").
  std::function<std::optional<SavedWindowState>(std::string_view name)> saved_window_state;
  // Writes the final window state of the host windows.
  std::function<void()> save_final_window_state;
  // Opens a path or URI through the desktop shell.
  std::function<TextResult(std::string_view target)> shell_open;
  // Runs one verb line ("clip toggle").
  std::function<TextResult(const Host& host, std::string_view line)> run_verb;
  std::function<TextResult(const Host& host)> open_super_menu;
  // Queues a command for the UI windows.
  std::function<void(int command)> post_surface_command;
  // Refreshes a window's cached thumbnail when missing or older than the
  // maximum age (the warm-up thread calls it).
  std::function<void(std::uint64_t window, std::chrono::nanoseconds max_age)> refresh_window_thumbnail;
  // Runs after the clipboard monitor stored and announced a new item, on
  // the monitor's thread; it must never wait.
  std::function<void(const Host& host, const ClipRecord& record)> on_clip_captured;
  // Evaluates the user's text expression (the context) against a captured text.
  TextRewriteHook evaluate_expression;
};

}  // namespace vantrell
